#include "driver/run_sequence.h"

#include <string>
#include <vector>

#include "bulletin/bulletin_file.h"
#include "bulletin/bulletin_run.h"
#include "driver/command_line.h"
#include "screens/closing_screen.h"
#include "screens/splash.h"

namespace quolvarn {
namespace {

// A screen of the run's own (the first clear, the closing banner), drawn
// only where somebody sees the console: an unattended run composes no
// picture for nobody. Ctrl-Break is honoured at its place all the same.
template <typename Draw>
void ShowIfSeen(Console& console, Draw draw) {
  if (console.visible()) {
    draw();
  } else {
    console.CheckBreak();
  }
}

}  // namespace

ProgramExit RunQuolvarn(Console& console, Diagnostics& diagnostics,
                        VgaPorts& vga, RandomSource& random,
                        const std::vector<std::string>& args) {
  // The model starts as this clear leaves it: unseen, it is left out.
  ShowIfSeen(console, [&] { console.ClearScreen(); });
  if (const Command command = ParseCommandLine(args);
      command.action != CommandAction::kRun) {
    return CarryOutCommand(console, diagnostics, command);
  }
  // Unseen, it would end where it began: a blank screen in the start-up
  // colours.
  ShowIfSeen(console, [&] { ShowSplash(console, vga, 1, 14); });

  BulletinFile bulletins;
  bulletins.TellWaits(
      [&diagnostics](const std::string& fact) { diagnostics.Report(fact); });
  if (MakeBulletins(console, diagnostics, random, bulletins) ==
      BulletinsMade::kNoConfiguration) {
    return {0, {}};
  }

  console.SetTextColor(4);
  ShowIfSeen(console, [&] { ShowClosingScreen(console); });
  console.SetTextColor(7);
  return {0, {}};
}

}  // namespace quolvarn
