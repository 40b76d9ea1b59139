#include "callers/caller_log.h"

namespace quolvarn {

// Placeholders until the caller log lands.
CallerRecord DecodeCallerRecord(const uint8_t (&)[kCallerRecordSize]) {
  return {};
}
void OpenCallerLog(CallerLog& log, const Settings& settings) {
  log.path = settings.data_directory + kCallerLogName;
  CheckIo(log.file.Open(log.path, kCallerRecordSize));
}
void ReopenCallerLog(CallerLog& log) {
  if (log.file.is_open()) log.file.Close();
  CheckIo(log.file.Open(log.path, kCallerRecordSize));
}
void ReadCaller(CallerLog&, int16_t, CallerRecord&) {}
void CloseCallerLog(CallerLog& log) { CheckIo(log.file.Close()); }

}  // namespace quolvarn
