/*
 * Turns the fixed 92-byte caller record into texts and back. Both directions take their places
 * from the field constants and cut each text to its room, and the decode is the view with its
 * texts copied, so the two cannot disagree.
 */
#include "callers/caller_record.h"

#include <algorithm>
#include <string_view>

namespace quolvarn {
namespace {

std::string_view ViewText(const uint8_t (&bytes)[kCallerRecordSize],
                          CallerTextField field) {
  // A speed whose length byte says 200 is taken as 5 characters, bytes 75 to 79.
  const size_t length =
      std::min<size_t>(bytes[field.offset], static_cast<size_t>(field.room));
  return {reinterpret_cast<const char*>(bytes) + field.offset + 1, length};
}

void EncodeText(std::string& record, CallerTextField field,
                std::string_view text) {
  const size_t length = std::min(text.size(), static_cast<size_t>(field.room));
  record[static_cast<size_t>(field.offset)] = static_cast<char>(length);
  // As many bytes are replaced as are put in, so the record stays 92 long and later offsets hold.
  record.replace(static_cast<size_t>(field.offset) + 1, length,
                 text.substr(0, length));
}

}  // namespace

CallerRecordView ViewCallerRecord(const uint8_t (&bytes)[kCallerRecordSize]) {
  return {ViewText(bytes, kHandleField), ViewText(bytes, kBaudField),
          ViewText(bytes, kTimeField), bytes[kIsNewOffset]};
}

CallerRecord DecodeCallerRecord(const uint8_t (&bytes)[kCallerRecordSize]) {
  const CallerRecordView view = ViewCallerRecord(bytes);
  return {std::string(view.handle), std::string(view.baud),
          std::string(view.time), view.is_new};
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
