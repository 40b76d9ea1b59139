// The command line: one argument, compared byte for byte, decides whether
// the run shows the usage screen, runs the configuration form, complains or
// goes on to make the bulletins. When nobody sees the screen, the option
// list goes to standard output and the complaint to standard error.
#ifndef QUOLVARN_DRIVER_COMMAND_LINE_H_
#define QUOLVARN_DRIVER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

// Returns only when the run is to go on; every other outcome ends the
// program in here (or in the configuration editor it starts).
void ParseCommandLine(Console& console, Diagnostics& diagnostics,
                      const std::vector<std::string>& args);

void ShowUsageScreen(Console& console);
// The usage screen's text as plain UTF-8 lines with LF ends, without its
// colours and leading and doubled empty lines.
std::string UsageText();
void ShowUnrecognisedArgumentScreen(Console& console);

}  // namespace quolvarn

#endif  // QUOLVARN_DRIVER_COMMAND_LINE_H_
