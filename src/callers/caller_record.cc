#include "callers/caller_record.h"

#include <algorithm>
#include <string_view>

namespace quolvarn {
namespace {

void DecodeText(const uint8_t (&bytes)[kCallerRecordSize],
                CallerTextField field, std::string& text) {
  const int length = std::min<int>(bytes[field.offset], field.room);
  const auto* first = reinterpret_cast<const char*>(bytes) + field.offset + 1;
  text.assign(first, static_cast<size_t>(length));
}

void EncodeText(std::string& record, CallerTextField field,
                std::string_view text) {
  const size_t length = std::min(text.size(), static_cast<size_t>(field.room));
  record[static_cast<size_t>(field.offset)] = static_cast<char>(length);
  record.replace(static_cast<size_t>(field.offset) + 1, length,
                 text.substr(0, length));
}

}  // namespace

void DecodeCallerRecordInto(const uint8_t (&bytes)[kCallerRecordSize],
                            CallerRecord& record) {
  DecodeText(bytes, kHandleField, record.handle);
  DecodeText(bytes, kBaudField, record.baud);
  DecodeText(bytes, kTimeField, record.time);
  record.is_new = bytes[kIsNewOffset];
}

CallerRecord DecodeCallerRecord(const uint8_t (&bytes)[kCallerRecordSize]) {
  CallerRecord record;
  DecodeCallerRecordInto(bytes, record);
  return record;
}

std::string EncodeCallerRecord(const CallerRecord& record, char fill) {
  std::string bytes(kCallerRecordSize, fill);
  EncodeText(bytes, kHandleField, record.handle);
  EncodeText(bytes, kBaudField, record.baud);
  EncodeText(bytes, kTimeField, record.time);
  bytes[kIsNewOffset] = static_cast<char>(record.is_new);
  return bytes;
}

}  // namespace quolvarn
