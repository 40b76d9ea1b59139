// The host's caller log, laston.dat: records of 92 bytes read by index.
// The program only ever reads it.
#ifndef QUOLVARN_CALLERS_CALLER_LOG_H_
#define QUOLVARN_CALLERS_CALLER_LOG_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "callers/caller_record.h"
#include "files/files.h"
#include "report/failure_stop.h"

namespace quolvarn {

inline constexpr char kCallerLogName[] = "laston.dat";

struct CallerLog {
  std::string path;  // bound by OpenCallerLog
  RecordFile file;
  // The log OpenCallerLog opened, held open until the run ends, and its
  // identity: while it is held no other file can be given that device and
  // inode, so no bulletin is taken for the log when the board has replaced
  // laston.dat meanwhile (and its inode number would be free again).
  Descriptor held;
  std::optional<FileId> id;
  // The record read last, which ReadCaller's view shows.
  uint8_t record[kCallerRecordSize] = {};
};

// Binds the log to `data_directory` + "laston.dat" (found in any case) for
// the whole run, opens it read-only and holds it: kOk, or 2 when it is
// missing, 3 when the directory is, 5 when it may not be read.
[[nodiscard]] DosError OpenCallerLog(CallerLog& log,
                                     const std::string& data_directory);
// The failure stop for an OpenCallerLog that failed: the file and why,
// what finding its name told (left out when no path was made of the
// setting: settings read as one line, whose remedy alone is told),
// `advice` (what to do about the setting that named it), then what to do
// about a log this user may not read or a folder in its place.
[[noreturn]] void StopOnUnopenedLog(const CallerLog& log,
                                    std::vector<std::string> advice,
                                    bool path_made = true,
                                    SourceSite site = SourceSite::current());

// The others stop the run through CheckIo on failure, telling the operator
// which file failed and why.
//
// Opens the log by the bound path for a bulletin's reads; a log still open
// (OpenCallerLog's, read from by nobody yet) is kept as it is.
void ReopenCallerLog(CallerLog& log);
// The caller at `index` (0 or more, at byte index x 92), as a view of
// `log.record` valid until the next read; none when the log ends before the
// whole record, which its reader stops on with StopOnShortLog.
std::optional<CallerRecordView> ReadCaller(CallerLog& log, int16_t index);
void CloseCallerLog(CallerLog& log);

// The failure stop (100) for a log that ended before the caller at
// `index`; `remedies` say what the reader asked for and what to do.
[[noreturn]] void StopOnShortLog(const CallerLog& log, int16_t index,
                                 std::vector<std::string> remedies,
                                 SourceSite site = SourceSite::current());
// The whole records the log holds now, when the system tells its size.
std::optional<int64_t> WholeRecords(const CallerLog& log);

}  // namespace quolvarn

#endif  // QUOLVARN_CALLERS_CALLER_LOG_H_
