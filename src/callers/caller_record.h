// One record of the host's caller log, laston.dat: where its fields lie in
// its 92 bytes, and the record read from those bytes and written into them.
// This is the one place the layout is written down.
#ifndef QUOLVARN_CALLERS_CALLER_RECORD_H_
#define QUOLVARN_CALLERS_CALLER_RECORD_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quolvarn {

// A text the bulletins show is a length byte at `offset` and the
// characters it counts, of which at most `room` fit before the next field
// that is read; IsNew is a single byte. Every other byte is the host's own.
struct CallerTextField {
  int offset;
  int room;
};
inline constexpr int kCallerRecordSize = 92;
inline constexpr CallerTextField kHandleField = {4, 69};
inline constexpr CallerTextField kBaudField = {74, 5};
inline constexpr CallerTextField kTimeField = {80, 10};
inline constexpr int kIsNewOffset = 91;
static_assert(kHandleField.offset + 1 + kHandleField.room ==
                  kBaudField.offset &&
              kBaudField.offset + 1 + kBaudField.room == kTimeField.offset &&
              kTimeField.offset + 1 + kTimeField.room == kIsNewOffset &&
              kIsNewOffset + 1 == kCallerRecordSize);

struct CallerRecord {
  std::string handle;  // at most 69 characters
  std::string baud;    // at most 5
  std::string time;    // at most 10
  uint8_t is_new = 0;  // exactly 1 means new
  friend bool operator==(const CallerRecord&, const CallerRecord&) = default;
};

// A record's texts as views of its bytes, each cut to its field's room as
// the decode cuts it: valid as long as the bytes are, and copies nothing.
struct CallerRecordView {
  std::string_view handle;
  std::string_view baud;
  std::string_view time;
  uint8_t is_new = 0;
};
CallerRecordView ViewCallerRecord(const uint8_t (&bytes)[kCallerRecordSize]);

// Decodes one record; a length byte beyond its field's room is cut to it,
// so nothing outside the field is read.
CallerRecord DecodeCallerRecord(const uint8_t (&bytes)[kCallerRecordSize]);

// The 92 bytes of `record`: each text as its length byte and characters (a
// text longer than its room is cut to it), the IsNew byte, and `fill` in
// every other byte (what the host leaves in its own bytes and behind each
// text; quolvarn-mklog leaves zeros).
std::string EncodeCallerRecord(const CallerRecord& record, char fill = '\0');

}  // namespace quolvarn

#endif  // QUOLVARN_CALLERS_CALLER_RECORD_H_
