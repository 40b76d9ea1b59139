// The file layer as the programs use it: text files (the settings, the
// bulletins, the log maker's output) and the caller log's record file.
// Each is a unit of its own; this header only brings the two together.
#ifndef QUOLVARN_FILES_FILES_H_
#define QUOLVARN_FILES_FILES_H_

#include "files/record_file.h"
#include "files/text_file.h"

#endif  // QUOLVARN_FILES_FILES_H_
