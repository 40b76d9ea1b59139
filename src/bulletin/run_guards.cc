#include "bulletin/run_guards.h"

#include <string_view>
#include <utility>
#include <vector>

#include "config/settings_advice.h"
#include "files/descriptor.h"
#include "files/file_name.h"
#include "report/failure_stop.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

void CheckName(std::string_view setting, int line, const std::string& value,
               const std::string& config_path) {
  const size_t at = UnnamableByteAt(value);
  if (at == std::string::npos) return;
  StopWithReport(
      dos::kPathNotFound,
      {"cannot use the " + std::string(setting) + " on line " +
       std::to_string(line) + " of " + Quoted(ResolvedName(config_path)) +
       ": its byte " + std::to_string(at + 1) + " is " +
       Quoted(value.substr(at, 1)) +
       ", which no file name can hold, so no file is written under it"});
}

}  // namespace

void CheckNameSettings(const Settings& settings,
                       const std::string& config_path) {
  CheckName("Data Directory", 1, settings.data_directory, config_path);
  CheckName("Screen Name & Path", 2, settings.screen_name, config_path);
  // Lines after the first that end in LF alone run into the Screen Name: no
  // bulletin is made under a name of several lines. (A whole file of such
  // lines is Data Directory alone, told when its log is not found.)
  if (const size_t at = settings.screen_name.find('\n');
      at != std::string::npos) {
    std::vector<std::string> report = {
        "cannot use the Screen Name & Path on line 2 of " +
        Quoted(ResolvedName(config_path)) + ": its byte " +
        std::to_string(at + 1) +
        " is a line end, so no file is written under it"};
    for (std::string& line : LineEndAdvice(2, "Screen Name & Path")) {
      report.push_back(std::move(line));
    }
    StopWithReport(dos::kPathNotFound, report);
  }
}

void GuardRunFiles(BulletinSink& bulletin, const std::string& config_path,
                   const CallerLog& log) {
  if (const std::optional<FileId> id = IdOfPath(config_path)) {
    // The refusal names the file's path: looked up only for a refusal.
    bulletin.NeverWrite(*id, "the settings file", config_path);
  }
  if (log.id) bulletin.NeverWrite(*log.id, "the caller log");
}

}  // namespace quolvarn
