// quolvarn-view's run from its command line to its end: what to show (the
// files named, the board's own or the preview) and where (the terminal, or
// text, a page or a picture on standard output or in the file -o names).
#ifndef QUOLVARN_VIEWER_VIEW_PROGRAM_H_
#define QUOLVARN_VIEWER_VIEW_PROGRAM_H_

#include <string>
#include <vector>

#include "base/program_exit.h"
#include "report/diagnostics.h"

namespace quolvarn {

// The run for `args` (without the program's name). Its normal ends come
// back: 0 when all was shown, 1 when something could not be read, shown or
// written (said), 2 for a command line that asks for what cannot be done.
// Ctrl-C ends it with the break's code: returned once the terminal that
// showed the bulletins is given back, thrown for main's EndOf from a read,
// a write or a preview that it cut short.
ProgramExit RunViewProgram(const std::vector<std::string>& args,
                           Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_VIEW_PROGRAM_H_
