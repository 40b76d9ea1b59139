#include "driver/run_sequence.h"

#include "bulletin/bulletin_writer.h"
#include "bulletin/rip_bulletin.h"
#include "callers/caller_log.h"
#include "config/settings.h"
#include "config/settings_advice.h"
#include "driver/command_line.h"
#include "platform/files.h"
#include "screens/closing_screen.h"
#include "screens/splash.h"

namespace quolvarn {

int RunQuolvarn(Console& console, Diagnostics& diagnostics, VgaPorts& vga,
                RandomSource& random, const std::vector<std::string>& args) {
  console.ClearScreen();
  ParseCommandLine(console, diagnostics, args);
  ShowSplash(console, vga, 1, 14);

  Settings settings;
  LoadSettings(console, diagnostics, settings);
  // Opened before either bulletin is touched: a missing log stops the run
  // with both bulletins as they were.
  CallerLog log;
  OpenCallerLog(log, settings);

  TextFile bulletin;
  console.SetTextColor(5);
  WriteAscBulletin(console, settings, log, bulletin, random);
  console.SetTextColor(5);
  // The writer changed the settings in place; the RIP pass starts afresh.
  LoadSettings(console, diagnostics, settings);
  const std::string screen_name = settings.screen_name;
  WriteRipBulletin(console, settings, log, bulletin, random);
  // Backslashes are no separators here: the bulletins went to a file of
  // that odd name in the current folder, not where the board looks.
  if (LooksLikeDosPath(screen_name)) {
    diagnostics.Report(
        "warning: Screen Name & Path (line 2 of QUOLVARN.CFG) is a DOS path, " +
        Quoted(screen_name) +
        ": the bulletins went to files of that name in the current folder; "
        "write it as a Linux path, with / between folders");
  }

  console.SetTextColor(4);
  ShowClosingScreen(console);
  console.SetTextColor(7);
  return 0;
}

}  // namespace quolvarn
