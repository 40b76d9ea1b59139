// The fixed sequence of a run, from the first clear to the closing screen.
// The driver owns the run's state (Settings, CallerLog, the bulletin file)
// and hands it to each step in turn.
#ifndef QUOLVARN_DRIVER_RUN_SEQUENCE_H_
#define QUOLVARN_DRIVER_RUN_SEQUENCE_H_

#include <string>
#include <vector>

#include "base/random_source.h"
#include "console/console.h"
#include "console/vga.h"
#include "report/diagnostics.h"

namespace quolvarn {

// Returns the exit code of a normal end; every other end is a ProgramExit.
// What the screen would tell and what the operator must know go to
// `diagnostics`.
int RunQuolvarn(Console& console, Diagnostics& diagnostics, VgaPorts& vga,
                RandomSource& random, const std::vector<std::string>& args);

}  // namespace quolvarn

#endif  // QUOLVARN_DRIVER_RUN_SEQUENCE_H_
