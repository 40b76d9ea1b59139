// The command line: one argument, compared byte for byte, decides whether
// the run shows the usage screen, runs the configuration form, complains or
// goes on to make the bulletins.
#ifndef QUOLVARN_DRIVER_COMMAND_LINE_H_
#define QUOLVARN_DRIVER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "platform/console.h"

namespace quolvarn {

// Returns only when the run is to go on; every other outcome ends the
// program in here (or in the configuration editor it starts).
void ParseCommandLine(Console& console, const std::vector<std::string>& args);

void ShowUsageScreen(Console& console);
void ShowUnrecognisedArgumentScreen(Console& console);

}  // namespace quolvarn

#endif  // QUOLVARN_DRIVER_COMMAND_LINE_H_
