// The command line: one argument, compared byte for byte, decides whether
// the run shows the usage screen, runs the configuration form, complains or
// goes on to make the bulletins. When nobody sees the screen, the option
// list goes to standard output and the complaint to standard error.
#ifndef QUOLVARN_DRIVER_COMMAND_LINE_H_
#define QUOLVARN_DRIVER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "base/program_exit.h"
#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

// What the command line asks for. No argument, or two and more, is a run;
// so is QUOLVARN.CFG, the fixed configuration file named.
enum class CommandAction { kRun, kUsage, kMakeConfig, kComplain };
struct Command {
  CommandAction action = CommandAction::kRun;
  std::string argument;  // what kComplain complains of
};
Command ParseCommandLine(const std::vector<std::string>& args);

// Carries out a command that is not kRun and gives back how the program
// ends: the usage screen (where nobody sees it, the option list as text
// for standard output), the configuration form, or the complaint.
ProgramExit CarryOutCommand(Console& console, Diagnostics& diagnostics,
                            const Command& command);

// What `quolvarn --help` or `quolvarn --version` prints on standard output
// (a short usage, the version) before any screen is touched; empty for
// every other command line. They are the only arguments the program adds
// to the board's: no DOS board passes them.
std::string InformationRequested(const std::vector<std::string>& args);

void ShowUsageScreen(Console& console);
// The usage screen's text as plain UTF-8 lines with LF ends, without its
// colours and leading and doubled empty lines.
std::string UsageText();
void ShowUnrecognisedArgumentScreen(Console& console);

}  // namespace quolvarn

#endif  // QUOLVARN_DRIVER_COMMAND_LINE_H_
