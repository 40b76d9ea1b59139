/*
 * Builds small caller logs in memory and compares the table, the list and the cut-off note with
 * the exact text expected. Record makes one record's bytes, and joining several gives a log. The
 * tests for damaged input change or lengthen those bytes afterwards.
 */
#include "viewer/caller_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "callers/caller_log.h"
#include "tests/support/caller_records.h"

namespace quolvarn {
namespace {

// One record as the host writes it, every unread byte zero.
std::string Record(const std::string& handle, const std::string& baud,
                   const std::string& time, int is_new) {
  // The cast keeps is_new to one byte, so values such as 7 and 255 can be tested too.
  return testing::CallerRecordBytes({.baud = baud,
                                     .handle = handle,
                                     .time = time,
                                     .is_new = static_cast<uint8_t>(is_new)});
}

// The accented name sets the handle column to 14, though its UTF-8 form has 16 bytes. The record
// of empty texts must still be padded so that its "no (7)" stands under New.
TEST(CallerTable, ColumnsAsWideAsTheirLongestText) {
  const std::string log =
      Record("Ann", "2400", "1:00pm", 1) +
      Record("B\x8E\x99rn Longname", "Local", "10:42pm", 0) +
      Record("", "", "", 7);
  EXPECT_EQ(CallerTable(log),
            "Record  Handle          Baud   Time     New\n"
            "     0  Ann             2400   1:00pm   yes\n"
            "     1  BÄÖrn Longname  Local  10:42pm  no\n"
            "     2                                  no (7)\n");
}

TEST(CallerTable, LengthBytesAreCutToTheirRoom) {
  std::string record = Record("Ann", "2400", "1:00pm", 0);
  // More than the 5 characters Baud has room for.
  record[kBaudField.offset] = 9;
  // The text follows its length byte. As many bytes go in as come out, so the fields behind it
  // stay in place; a length of 9 taken at its word would run into them.
  record.replace(kBaudField.offset + 1, kBaudField.room, "12345");
  const std::string table = CallerTable(record);
  EXPECT_NE(table.find(" 12345  1:00pm "), std::string::npos) << table;
}

TEST(CallerList, ReadsBackAsTheSameRecords) {
  std::vector<std::string> problems;
  const std::string list =
      CallerListFile(Record("|12Red|Baron", "28800", "11:58pm", 1) +
                         Record("\x8E\x99", "", "", 255),
                     problems);
  // Without a third argument the list keeps raw CP437 bytes, and the new byte is written as its
  // number, 255, so nothing is lost. Bars in a handle are accepted; the next test shows that one
  // in the speed or the time is not.
  EXPECT_EQ(list,
            "# 2 callers, in the order of the log (the first is record 0):\n"
            "# handle|baud|time|new\n"
            "|12Red|Baron|28800|11:58pm|1\n"
            "\x8E\x99|||255\n");
  EXPECT_TRUE(problems.empty());
}

TEST(CallerList, SaysWhichRecordsCannotReadBackTheSame) {
  struct Case {
    std::string record;
    std::string problem;
  } cases[] = {
      {Record("two\r\nlines", "2400", "1:00pm", 0), "a text holds a line end"},
      {Record("Ann", "24|0", "1:00pm", 0), "the speed or the time holds"},
      {Record("Ann", "2400", "1|00", 0), "the speed or the time holds"},
      {Record("#1 fan", "2400", "1:00pm", 0), "starts with \"#\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    // A good record goes first, so the message must name record 1, and a single problem means that
    // the good one raised none.
    CallerListFile(Record("Ok", "1", "2", 0) + c.record, problems);
    // Stops the test here on a wrong count, before problems[0] is read.
    ASSERT_EQ(problems.size(), 1u) << c.problem;
    EXPECT_TRUE(problems[0].starts_with("record 1 does not read back"));
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
}

TEST(CutOffNote, TellsWhereTheCutOffRecordStarts) {
  const std::string two = Record("A", "1", "2", 0) + Record("B", "1", "2", 0);
  EXPECT_EQ(CutOffNote(two), "");
  EXPECT_EQ(CutOffNote(""), "");
  // Two records of 92 bytes end at byte 184, and 40 more make 224.
  EXPECT_EQ(CutOffNote(two + std::string(40, 'x')),
            "224 bytes is not a multiple of 92: record 2 is cut off, it "
            "starts at byte 184 and holds 40 of its 92 bytes (quolvarn stops "
            "with error 100 when it reads it)");
  // The cut-off record is not in the table.
  EXPECT_EQ(CallerTable(two + std::string(40, 'x')), CallerTable(two));
}

}  // namespace
}  // namespace quolvarn
