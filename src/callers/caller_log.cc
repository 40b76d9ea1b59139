#include "callers/caller_log.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "config/settings_advice.h"
#include "report/diagnostics.h"

namespace quolvarn {
namespace {

// The failure stop for a record that could not be read, with how many
// whole records the log holds when it ran short.
[[noreturn]] void StopOnRead(const CallerLog& log, int16_t index,
                             DosError result,
                             SourceSite site = SourceSite::current()) {
  const std::string what =
      "read caller " + std::to_string(index + 1) + " from the caller log";
  std::vector<std::string> report = {
      CannotLine(what, log.file.path(), log.file.last_errno(), result)};
  struct stat st;
  if (result == dos::kReadShort && log.rows_listed > 0 &&
      stat(log.file.path().c_str(), &st) == 0) {
    const long long records = st.st_size / kCallerRecordSize;
    report.push_back("the caller log holds " + std::to_string(records) +
                     (records == 1 ? " whole record" : " whole records") +
                     ", " + std::string(log.listed_by) + " lists " +
                     std::to_string(log.rows_listed) +
                     (records > 0
                          ? ": set Number of Callers (line 11 of QUOLVARN.CFG) "
                            "to " +
                                std::to_string(records) + " or less"
                          : std::string()));
  }
  StopWithReport(result, std::move(report), site);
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
    std::vector<std::string> report = {CannotLine(
        "open the caller log", log.file.path(), log.file.last_errno(), result)};
    report.insert(report.end(), log.file.notices().begin(),
                  log.file.notices().end());
    for (std::string& line : DataDirectoryAdvice(settings)) {
      report.push_back(std::move(line));
    }
    StopWithReport(result, std::move(report));
  }
}

void ReopenCallerLog(CallerLog& log) {
  if (log.file.is_open()) {
    CheckIo(log.file.Close(), "close the caller log", log.file);
  }
  CheckIo(log.file.Open(log.path, kCallerRecordSize), "open the caller log",
          log.file);
}

void ReadCaller(CallerLog& log, int16_t index, CallerRecord& record) {
  CheckIo(log.file.Seek(index), "find a caller in the caller log", log.file);
  uint8_t bytes[kCallerRecordSize];
  if (const DosError result = log.file.Read(bytes); result != dos::kOk)
      [[unlikely]] {
    StopOnRead(log, index, result);
  }
  DecodeCallerRecordInto(bytes, record);
}

void CloseCallerLog(CallerLog& log) {
  CheckIo(log.file.Close(), "close the caller log", log.file);
}

}  // namespace quolvarn
