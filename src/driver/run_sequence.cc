#include "driver/run_sequence.h"

#include "bulletin/bulletin_writer.h"
#include "callers/caller_log.h"
#include "config/settings.h"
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
  WriteRipBulletin(console, settings, log, bulletin, random);

  console.SetTextColor(4);
  ShowClosingScreen(console);
  console.SetTextColor(7);
  return 0;
}

}  // namespace quolvarn
