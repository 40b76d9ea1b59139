// The fixed sequence of a run, from the first clear to the closing screen.
// The driver owns the bulletin file; the steps that make the bulletins
// (bulletin/bulletin_run) own the Settings and the CallerLog.
#ifndef QUOLVARN_DRIVER_RUN_SEQUENCE_H_
#define QUOLVARN_DRIVER_RUN_SEQUENCE_H_

#include <string>
#include <vector>

#include "base/program_exit.h"
#include "base/random_source.h"
#include "console/console.h"
#include "console/vga.h"
#include "report/diagnostics.h"

namespace quolvarn {

// Returns how a run ends normally: the exit code, and what goes to standard
// output (the option list asked for where no screen shows it). The failure
// stop and Ctrl-Break end it with a thrown ProgramExit instead. What the
// screen would tell and what the operator must know go to `diagnostics`.
ProgramExit RunQuolvarn(Console& console, Diagnostics& diagnostics,
                        VgaPorts& vga, RandomSource& random,
                        const std::vector<std::string>& args);

}  // namespace quolvarn

#endif  // QUOLVARN_DRIVER_RUN_SEQUENCE_H_
