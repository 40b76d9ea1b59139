#include "callers/caller_log.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings_warnings.h"

namespace quolvarn {
namespace {

constexpr std::string_view kTheLog = "the caller log";

// The failure stop for caller `index` (0 or more), which could not be read.
[[noreturn]] void StopOnRead(const CallerLog& log, int16_t index,
                             DosError result, std::vector<std::string> remedies,
                             SourceSite site) {
  const std::string verb = "read caller " + std::to_string(index + 1) + " from";
  StopOnFile(result, Reading(verb, kTheLog), log.file, std::move(remedies),
             nullptr, site);
}

}  // namespace

DosError OpenCallerLog(CallerLog& log, const std::string& data_directory) {
  // DataDirectory carries its own closing separator; none is added. The
  // path is bound as the file layer found it (a board copied from DOS has
  // DATA/LASTON.DAT), so the reopens look for nothing.
  const DosError result =
      log.file.Open(data_directory + kCallerLogName, kCallerRecordSize);
  log.path = log.file.name();
  if (result != dos::kOk) return result;
  // Where the system gives no second descriptor, the identity as the log
  // was opened.
  log.held = log.file.Duplicate();
  struct stat st;
  log.id = log.held.valid() && StatOf(log.held.get(), st) == 0
               ? std::optional<FileId>(IdOf(st))
               : log.file.id();
  return result;
}

void StopOnUnopenedLog(const CallerLog& log, std::vector<std::string> advice,
                       bool path_made, SourceSite site) {
  FileStatus status = log.file.status();
  if (status.error == dos::kAccessDenied) {
    if (std::string remedy =
            UnreadableLogRemedy(log.file.path(), log.file.last_errno());
        !remedy.empty()) {
      advice.push_back(std::move(remedy));
    }
  }
  if (!path_made) status.notices.clear();
  StopOnFile(status, Reading("open", kTheLog), std::move(advice), nullptr,
             site);
}

void ReopenCallerLog(CallerLog& log) {
  // Still open from OpenCallerLog, with nothing read: the file it was bound
  // to is kept rather than opened anew, and every read seeks to its record.
  if (log.file.is_open()) return;
  CheckIo(log.file.Reopen(kCallerRecordSize), Reading("open", kTheLog),
          log.file);
}

std::optional<CallerRecordView> ReadCaller(CallerLog& log, int16_t index) {
  CheckIo(log.file.Seek(index), Reading("find a caller in", kTheLog), log.file);
  if (const DosError result = log.file.Read(log.record); result != dos::kOk)
      [[unlikely]] {
    if (result == dos::kReadShort) return std::nullopt;
    StopOnRead(log, index, result, {}, SourceSite::current());
  }
  return ViewCallerRecord(log.record);
}

void CloseCallerLog(CallerLog& log) {
  CheckIo(log.file.Close(), Reading("close", kTheLog), log.file);
}

void StopOnShortLog(const CallerLog& log, int16_t index,
                    std::vector<std::string> remedies, SourceSite site) {
  StopOnRead(log, index, dos::kReadShort, std::move(remedies), site);
}

std::optional<int64_t> WholeRecords(const CallerLog& log) {
  struct stat st;
  if (stat(log.file.path().c_str(), &st) != 0) return std::nullopt;
  return st.st_size / kCallerRecordSize;
}

}  // namespace quolvarn
