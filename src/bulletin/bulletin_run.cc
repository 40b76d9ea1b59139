#include "bulletin/bulletin_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bulletin/bulletin_writer.h"
#include "bulletin/run_guards.h"
#include "callers/caller_log.h"
#include "config/settings.h"
#include "config/settings_advice.h"
#include "config/settings_warnings.h"
#include "files/path_resolver.h"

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

}  // namespace

BulletinsMade MakeBulletins(Console& console, Diagnostics& diagnostics,
                            RandomSource& random, BulletinSink& bulletins) {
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
  int config_lines = 0;
  if (LoadSettings(console, diagnostics, settings, config_path,
                   &config_lines) == SettingsLoad::kNotFound) {
    return BulletinsMade::kNoConfiguration;
  }
  // Legal settings that make a wrong bulletin: told, and the run goes on.
  for (const std::string& warning : SettingsWarnings(settings, config_lines)) {
    diagnostics.Report(warning);
  }
  CheckNameSettings(settings, config_path);
  // Opened before either bulletin is touched: a missing log stops the run
  // with both bulletins as they were.
  CallerLog log;
  log.file.UseListings(listings);
  if (const DosError result = OpenCallerLog(log, settings.data_directory);
      result != dos::kOk) {
    StopOnUnopenedLog(log, DataDirectoryAdvice(settings),
                      /*path_made=*/!ReadAsOneLine(settings));
  }
  notices.Tell(log.file.notices());

  bulletins.UseListings(listings);
  GuardRunFiles(bulletins, config_path, log);
  console.SetTextColor(5);
  WriteAscBulletin(console, settings, log, bulletins, random);
  notices.Tell(bulletins.notices());
  console.SetTextColor(5);
  // Read again, as the run always has: the RIP pass starts from the file
  // as it stands now, and a file that no longer reads stops the run here.
  if (LoadSettings(console, diagnostics, settings, config_path) ==
      SettingsLoad::kNotFound) {
    return BulletinsMade::kNoConfiguration;
  }
  CheckNameSettings(settings, config_path);
  WriteRipBulletin(console, settings, log, bulletins, random);
  notices.Tell(bulletins.notices());
  return BulletinsMade::kBoth;
}

}  // namespace quolvarn
