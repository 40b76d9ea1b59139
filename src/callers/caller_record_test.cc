#include "callers/caller_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace quolvarn {
namespace {

// The record in a heap block of exactly 92 bytes, so that the sanitizer
// build catches any read past its end.
struct RawRecord {
  uint8_t bytes[kCallerRecordSize];
};
CallerRecord Decode(const std::string& record) {
  EXPECT_EQ(record.size(), static_cast<size_t>(kCallerRecordSize));
  auto raw = std::make_unique<RawRecord>();
  std::copy_n(record.begin(), kCallerRecordSize, raw->bytes);
  return DecodeCallerRecord(raw->bytes);
}

// One record as the host may lay it out: its own bytes and the room behind
// each text hold `fill`.
std::string Record(const std::string& handle, const std::string& baud,
                   const std::string& time, uint8_t is_new, char fill) {
  return EncodeCallerRecord({handle, baud, time, is_new}, fill);
}

TEST(CallerRecord, EachFieldAtItsPlaceInTheRecord) {
  const std::string bytes = Record("Ann", "2400", "1:00pm", 1, '\0');
  std::string expected(kCallerRecordSize, '\0');
  expected.replace(4, 4,
                   "\x03"
                   "Ann");
  expected.replace(74, 5,
                   "\x04"
                   "2400");
  expected.replace(80, 7,
                   "\x06"
                   "1:00pm");
  expected[91] = '\x01';
  EXPECT_EQ(bytes, expected);
}

TEST(CallerRecord, ReadsBackWhatWasWritten) {
  const CallerRecord cases[] = {
      {"Night Owl", "300", "21:05", 1},
      {"", "", "", 0},  // length bytes 0: empty texts
      {"Sysop", "14400", "23:59:59pm", 2},
      {std::string(69, 'h'), "57600", "0123456789", 255},
      {"|12Red\x1B[2J", "\xFF", std::string("\x00\x01", 2), 7},
  };
  for (const CallerRecord& record : cases) {
    for (const char fill : {'\0', 'x', '\xFF'}) {
      EXPECT_EQ(Decode(EncodeCallerRecord(record, fill)), record)
          << record.handle << " fill " << static_cast<int>(fill);
    }
  }
}

TEST(CallerRecord, ATextLongerThanItsRoomIsCutToIt) {
  const std::string bytes =
      EncodeCallerRecord({std::string(80, 'a'), "1234567", "0123456789AB", 1});
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kCallerRecordSize));
  EXPECT_EQ(Decode(bytes),
            (CallerRecord{std::string(69, 'a'), "12345", "0123456789", 1}));
}

TEST(CallerRecord, ALengthByteBeyondTheRoomIsCutToIt) {
  // Every byte 255: each length byte asks for 255 characters.
  const CallerRecord all = Decode(std::string(kCallerRecordSize, '\xFF'));
  EXPECT_EQ(all.handle, std::string(69, '\xFF'));
  EXPECT_EQ(all.baud, std::string(5, '\xFF'));
  EXPECT_EQ(all.time, std::string(10, '\xFF'));
  EXPECT_EQ(all.is_new, 255);

  // One more than the room takes the room and not the next field's length.
  std::string record =
      Record(std::string(69, 'a'), "12345", "0123456789", 1, '\0');
  record[kHandleField.offset] = 70;
  record[kBaudField.offset] = 6;
  record[kTimeField.offset] = 11;
  const CallerRecord cut = Decode(record);
  EXPECT_EQ(cut.handle, std::string(69, 'a'));
  EXPECT_EQ(cut.baud, "12345");
  EXPECT_EQ(cut.time, "0123456789");
}

}  // namespace
}  // namespace quolvarn
