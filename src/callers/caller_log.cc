#include "callers/caller_log.h"

#include <algorithm>

namespace quolvarn {
namespace {

// The length byte and the characters it counts, never more than the room:
// a larger length byte is cut to it, so nothing outside the field is read.
// The text keeps its storage from one record to the next.
void DecodeText(const uint8_t (&bytes)[kCallerRecordSize],
                CallerTextField field, std::string& text) {
  const int length = std::min<int>(bytes[field.offset], field.room);
  const auto* first = reinterpret_cast<const char*>(bytes) + field.offset + 1;
  text.assign(first, static_cast<size_t>(length));
}

void DecodeInto(const uint8_t (&bytes)[kCallerRecordSize],
                CallerRecord& record) {
  DecodeText(bytes, kHandleField, record.handle);
  DecodeText(bytes, kBaudField, record.baud);
  DecodeText(bytes, kTimeField, record.time);
  record.is_new = bytes[kIsNewOffset];
}

}  // namespace

CallerRecord DecodeCallerRecord(const uint8_t (&bytes)[kCallerRecordSize]) {
  CallerRecord record;
  DecodeInto(bytes, record);
  return record;
}

void OpenCallerLog(CallerLog& log, const Settings& settings) {
  // DataDirectory carries its own closing separator; none is added. A board
  // copied from DOS may spell the name LASTON.DAT.
  log.path = FindFileCaseInsensitive(settings.data_directory + kCallerLogName);
  CheckIo(log.file.Open(log.path, kCallerRecordSize));
}

void ReopenCallerLog(CallerLog& log) {
  if (log.file.is_open()) CheckIo(log.file.Close());
  CheckIo(log.file.Open(log.path, kCallerRecordSize));
}

void ReadCaller(CallerLog& log, int16_t index, CallerRecord& record) {
  CheckIo(log.file.Seek(index));
  uint8_t bytes[kCallerRecordSize];
  CheckIo(log.file.Read(bytes));
  DecodeInto(bytes, record);
}

void CloseCallerLog(CallerLog& log) { CheckIo(log.file.Close()); }

}  // namespace quolvarn
