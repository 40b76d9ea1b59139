// quolvarn-view on the terminal: the bulletins in turn on one console, as a
// caller sees them, with the board's pauses; the last picture stays when
// the program ends, the shell's prompt below it.
#ifndef QUOLVARN_VIEWER_TERMINAL_VIEW_H_
#define QUOLVARN_VIEWER_TERMINAL_VIEW_H_

#include <vector>

#include "base/program_exit.h"
#include "report/diagnostics.h"
#include "terminal/terminal.h"
#include "viewer/shown_file.h"

namespace quolvarn {

// Shows `bulletins` on the platform's terminal, waiting at the pauses when
// `waits`. The lines for standard error are held until the terminal is
// given back (the platform going, then Diagnostics::Flush). Gives back how
// the showing ended: 0, or Ctrl-C's end, the picture then left as it was.
ProgramExit ShowOnTerminal(Platform& platform,
                           const std::vector<ShownFile>& bulletins, bool waits,
                           Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_TERMINAL_VIEW_H_
