// Where quolvarn-mklog's list of callers comes from: a file, a FIFO or
// standard input, read whole through the file layer's one read path, up
// to the limit that no list of callers comes near.
#ifndef QUOLVARN_MKLOG_LIST_INPUT_H_
#define QUOLVARN_MKLOG_LIST_INPUT_H_

#include <string>

#include "files/file_status.h"

namespace quolvarn {

// The whole list `list` ("-": standard input) in `bytes`, or the status of
// the failure (Ctrl-Break while it waited for a FIFO's writer: kBreak).
FileStatus ReadList(const std::string& list, std::string& bytes);

// How the list is named to the operator.
std::string ListName(const std::string& list);

}  // namespace quolvarn

#endif  // QUOLVARN_MKLOG_LIST_INPUT_H_
