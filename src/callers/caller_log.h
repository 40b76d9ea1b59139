// The host's caller log, laston.dat: records of 92 bytes read by index.
// The program only ever reads it.
#ifndef QUOLVARN_CALLERS_CALLER_LOG_H_
#define QUOLVARN_CALLERS_CALLER_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "callers/caller_record.h"
#include "config/settings.h"
#include "files/files.h"

namespace quolvarn {

inline constexpr char kCallerLogName[] = "laston.dat";

struct CallerLog {
  std::string path;  // bound by OpenCallerLog
  RecordFile file;
  // Set by the bulletin being written, for the operator when the log runs
  // short: how many callers it lists, and which bulletin it is ("the .ASC
  // bulletin").
  int rows_listed = 0;
  std::string_view listed_by;
  // The record read last, which ReadCaller's view shows.
  uint8_t record[kCallerRecordSize] = {};
};

// Each stops the run through CheckIo on failure, telling the operator which
// file failed, why, and the remedy where the cause is recognisable.
//
// Binds the log to DataDirectory + "laston.dat" (found in any case) for the
// whole run and opens it read-only: 2 when it is missing, 3 when the
// directory is.
void OpenCallerLog(CallerLog& log, const Settings& settings);
// Opens the log by the bound path for a bulletin's reads; a log still open
// (OpenCallerLog's, read from by nobody yet) is kept as it is.
void ReopenCallerLog(CallerLog& log);
// Reads record `index` (0 or more) at byte index x 92; 100 when the log
// holds less than the whole record.
// The caller at `index`, as a view of `log.record`: valid until the next
// read.
CallerRecordView ReadCaller(CallerLog& log, int16_t index);
void CloseCallerLog(CallerLog& log);

}  // namespace quolvarn

#endif  // QUOLVARN_CALLERS_CALLER_LOG_H_
