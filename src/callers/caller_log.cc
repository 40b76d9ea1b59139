#include "callers/caller_log.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings_advice.h"
#include "config/settings_warnings.h"
#include "report/failure_stop.h"

namespace quolvarn {
namespace {

constexpr std::string_view kTheLog = "the caller log";

// The failure stop for a record that could not be read, with how many
// whole records the log holds when it ran short.
[[noreturn]] void StopOnRead(const CallerLog& log, int16_t index,
                             DosError result,
                             SourceSite site = SourceSite::current()) {
  const std::string verb = "read caller " + std::to_string(index + 1) + " from";
  std::vector<std::string> remedies;
  struct stat st;
  if (result == dos::kReadShort && log.rows_listed > 0 &&
      stat(log.file.path().c_str(), &st) == 0) {
    const long long records = st.st_size / kCallerRecordSize;
    remedies.push_back(
        "the caller log holds " + std::to_string(records) +
        (records == 1 ? " whole record" : " whole records") + ", " +
        std::string(log.listed_by) + " lists " +
        std::to_string(log.rows_listed) +
        (records > 0 ? ": set Number of Callers (line 11 of QUOLVARN.CFG) "
                       "to " +
                           std::to_string(records) + " or less"
                     : std::string()));
  }
  StopOnFile(result, Reading(verb, kTheLog), log.file, std::move(remedies),
             nullptr, site);
}

}  // namespace

void OpenCallerLog(CallerLog& log, const Settings& settings) {
  // DataDirectory carries its own closing separator; none is added. The
  // path is bound as the file layer found it (a board copied from DOS has
  // DATA/LASTON.DAT), so the reopens look for nothing.
  const DosError result = log.file.Open(
      settings.data_directory + kCallerLogName, kCallerRecordSize);
  log.path = log.file.name();
  if (result != dos::kOk) {
    std::vector<std::string> remedies = DataDirectoryAdvice(settings);
    if (result == dos::kAccessDenied) {
      if (std::string remedy =
              UnreadableLogRemedy(log.file.path(), log.file.last_errno());
          !remedy.empty()) {
        remedies.push_back(std::move(remedy));
      }
    }
    // Settings read as one line make no path: only their remedy is told.
    FileStatus status = log.file.status();
    if (ReadAsOneLine(settings)) status.notices.clear();
    StopOnFile(status, Reading("open", kTheLog), std::move(remedies), nullptr,
               SourceSite::current());
  }
}

void ReopenCallerLog(CallerLog& log) {
  // Still open from OpenCallerLog, with nothing read: the file it was bound
  // to is kept rather than opened anew, and every read seeks to its record.
  if (log.file.is_open()) return;
  CheckIo(log.file.Reopen(kCallerRecordSize), Reading("open", kTheLog),
          log.file);
}

CallerRecordView ReadCaller(CallerLog& log, int16_t index) {
  CheckIo(log.file.Seek(index), Reading("find a caller in", kTheLog), log.file);
  if (const DosError result = log.file.Read(log.record); result != dos::kOk)
      [[unlikely]] {
    StopOnRead(log, index, result);
  }
  return ViewCallerRecord(log.record);
}

void CloseCallerLog(CallerLog& log) {
  CheckIo(log.file.Close(), Reading("close", kTheLog), log.file);
}

}  // namespace quolvarn
