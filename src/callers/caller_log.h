// The host's caller log, laston.dat: records of 92 bytes read by index.
// The program only ever reads it.
#ifndef QUOLVARN_CALLERS_CALLER_LOG_H_
#define QUOLVARN_CALLERS_CALLER_LOG_H_

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "platform/files.h"

namespace quolvarn {

inline constexpr int kCallerRecordSize = 92;
inline constexpr char kCallerLogName[] = "laston.dat";

struct CallerRecord {
  std::string handle;  // at most 69 characters
  std::string baud;    // at most 5
  std::string time;    // at most 10
  uint8_t is_new = 0;  // exactly 1 means new
};

// Decodes one record; a length byte beyond its field's room is cut to it.
CallerRecord DecodeCallerRecord(const uint8_t (&bytes)[kCallerRecordSize]);

struct CallerLog {
  std::string path;  // bound by OpenCallerLog
  RecordFile file;
};

// Each stops the run through CheckIo on failure.
void OpenCallerLog(CallerLog& log, const Settings& settings);
void ReopenCallerLog(CallerLog& log);
void ReadCaller(CallerLog& log, int16_t index, CallerRecord& record);
void CloseCallerLog(CallerLog& log);

}  // namespace quolvarn

#endif  // QUOLVARN_CALLERS_CALLER_LOG_H_
