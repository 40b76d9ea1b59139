#include "driver/run_sequence.h"

#include <string>
#include <vector>

#include "bulletin/both_bulletins.h"
#include "bulletin/bulletin_file.h"
#include "driver/command_line.h"
#include "screens/closing_screen.h"
#include "screens/splash.h"

namespace quolvarn {

ProgramExit RunQuolvarn(Console& console, Diagnostics& diagnostics,
                        VgaPorts& vga, RandomSource& random,
                        const std::vector<std::string>& args) {
  console.ClearScreen();
  if (const Command command = ParseCommandLine(args);
      command.action != CommandAction::kRun) {
    return CarryOutCommand(console, diagnostics, command);
  }
  ShowSplash(console, vga, 1, 14);
  BulletinFile bulletin;
  if (MakeBothBulletins(console, diagnostics, random, bulletin) ==
      BulletinsMade::kNoConfiguration) {
    return {0, {}};
  }

  console.SetTextColor(4);
  ShowClosingScreen(console);
  console.SetTextColor(7);
  return {0, {}};
}

}  // namespace quolvarn
