#include "driver/run_sequence.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bulletin/bulletin_writer.h"
#include "callers/caller_log.h"
#include "config/settings.h"
#include "driver/command_line.h"
#include "driver/run_guards.h"
#include "files/files.h"
#include "files/path_resolver.h"
#include "screens/closing_screen.h"
#include "screens/splash.h"

namespace quolvarn {
namespace {

// What finding a file's name told (competing capitalisations and the
// like), each fact once a run: both bulletins, and often the caller log,
// are found through the same folders.
class Notices {
 public:
  explicit Notices(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
  void Tell(const std::vector<std::string>& notices) {
    for (const std::string& notice : notices) {
      if (std::find(told_.begin(), told_.end(), notice) != told_.end()) {
        continue;
      }
      told_.push_back(notice);
      diagnostics_.Report(notice);
    }
  }

 private:
  Diagnostics& diagnostics_;
  std::vector<std::string> told_;
};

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

  // Found once for both loads: a choice between capitalisations is told
  // to the operator once.
  // Every folder the run looks into is listed once at most, for all the
  // names found in it and for the temporary files a killed run left there.
  FolderListings listings;
  std::vector<std::string> config_notices;
  const std::string config_path =
      ResolveBoardPath(kConfigFileName, config_notices, &listings);
  Notices notices(diagnostics);
  notices.Tell(config_notices);
  Settings settings;
  if (LoadSettings(console, diagnostics, settings, config_path) ==
      SettingsLoad::kNotFound) {
    return {0, {}};
  }
  CheckNameSettings(settings, config_path);
  // Opened before either bulletin is touched: a missing log stops the run
  // with both bulletins as they were.
  CallerLog log;
  log.file.UseListings(listings);
  OpenCallerLog(log, settings);
  notices.Tell(log.file.notices());

  TextFile bulletin;
  bulletin.UseListings(listings);
  GuardRunFiles(bulletin, config_path, log);
  bulletin.TellWaits(
      [&diagnostics](const std::string& fact) { diagnostics.Report(fact); });
  console.SetTextColor(5);
  WriteAscBulletin(console, settings, log, bulletin, random);
  notices.Tell(bulletin.notices());
  console.SetTextColor(5);
  // The writer changed the settings in place; the RIP pass starts afresh.
  if (LoadSettings(console, diagnostics, settings, config_path) ==
      SettingsLoad::kNotFound) {
    return {0, {}};
  }
  CheckNameSettings(settings, config_path);
  WriteRipBulletin(console, settings, log, bulletin, random);
  notices.Tell(bulletin.notices());

  console.SetTextColor(4);
  ShowIfSeen(console, [&] { ShowClosingScreen(console); });
  console.SetTextColor(7);
  return {0, {}};
}

}  // namespace quolvarn
