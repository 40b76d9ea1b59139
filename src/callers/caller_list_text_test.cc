/*
 * Round-trip and error tests for the text form of a caller list. Records go out through
 * CallerListText and back through ParseCallerList, and CallerLineProblem is held to the same
 * standard: where it returns empty the records must come back equal, and where it names a problem
 * they must not.
 */
#include "callers/caller_list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quolvarn {
namespace {

TEST(CallerListText, ReadsBackAsTheSameRecords) {
  // Edge cases for the splitting: bars inside a handle, bytes above 127, a handle that fills its
  // 69 characters, and a record of empty texts, whose line "|||2" is still not an empty line.
  std::vector<CallerRecord> records = {
      {"|12Red|Baron", "28800", "11:58pm", 1},
      {"\x8E\x99", "", "", 255},
      {std::string(69, 'H'), "57600", "10:00:00pm", 0},
      {"", "", "", 2},
  };
  // Every byte but the line ends, in the middle of a handle.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '\r' || byte == '\n') continue;
    std::string handle = "a";
    handle += static_cast<char>(byte);
    handle += 'b';
    // For byte 124 the line is "a|b|2400|1:00pm|124": the last three bars split it, so the handle
    // keeps its own. The same value in is_new also takes the number field through its range.
    records.push_back({handle, "2400", "1:00pm", static_cast<uint8_t>(byte)});
  }
  for (const CallerRecord& record : records) {
    EXPECT_EQ(CallerLineProblem(record), "") << record.handle;
  }
  const std::string text = CallerListText(records);
  const CallerListParse parse = ParseCallerList(text);
  EXPECT_EQ(parse.bad_line, 0) << parse.error;
  EXPECT_EQ(parse.records, records);
}

TEST(CallerListText, WritesTheHeadingAndOneLineEach) {
  EXPECT_EQ(CallerListText({{"|12Red|Baron", "28800", "11:58pm", 1}}),
            "# 1 caller, in the order of the log (the first is record 0):\n"
            "# handle|baud|time|new\n"
            "|12Red|Baron|28800|11:58pm|1\n");
  EXPECT_TRUE(CallerListHeading(2).starts_with("# 2 callers, "));
}

TEST(CallerListText, SkipsCommentsEmptyLinesAndCarriageReturns) {
  const CallerListParse parse =
      ParseCallerList("# comment\n\n\r\nAnn|2400|1:00pm|1\r\nBob|||");
  EXPECT_EQ(parse.bad_line, 0) << parse.error;
  EXPECT_EQ(parse.records,
            (std::vector<CallerRecord>{{"Ann", "2400", "1:00pm", 1},
                                       {"Bob", "", "", 0}}));
}

TEST(CallerListText, NamesTheFirstBadLineAndWhatIsWrong) {
  const struct {
    std::string line;
    std::string error;
  } cases[] = {
      {std::string(70, 'H') + "|2400|1:00pm|0",
       "handle longer than 69 characters"},
      {"Bob|115200|1:00pm|0", "baud longer than 5 characters"},
      {"Bob|2400|12:00:00 am|0", "time longer than 10 characters"},
      {"Bob|2400|1:00pm|256", "new must be a number 0 to 255"},
      {"Bob|2400|1:00pm|yes", "new must be a number 0 to 255"},
      {"Bob|2400|1:00pm", "expected handle|baud|time|new"},
  };
  for (const auto& c : cases) {
    // The bad line stands between two good ones, so its number must be 2, and Ann's record, though
    // already read, must not be returned.
    const CallerListParse parse =
        ParseCallerList("Ann|2400|1:00pm|0\n" + c.line + "\nCy|1|2|3\n");
    EXPECT_EQ(parse.bad_line, 2) << c.line;
    EXPECT_EQ(parse.error, c.error) << c.line;
    EXPECT_TRUE(parse.records.empty()) << c.line;
  }
}

TEST(CallerListText, SaysWhichRecordsCannotReadBackTheSame) {
  const struct {
    CallerRecord record;
    std::string problem;
  } cases[] = {
      {{"two\r\nlines", "2400", "1:00pm", 0}, "a text holds a line end"},
      {{"Ann", "24\n0", "1:00pm", 0}, "a text holds a line end"},
      {{"Ann", "24|0", "1:00pm", 0}, "the speed or the time holds \"|\""},
      {{"Ann", "2400", "1|00", 0}, "the speed or the time holds \"|\""},
      {{"#1 fan", "2400", "1:00pm", 0}, "starts with \"#\""},
  };
  for (const auto& c : cases) {
    const std::string problem = CallerLineProblem(c.record);
    EXPECT_NE(problem.find(c.problem), std::string::npos)
        << c.record.handle << ": " << problem;
    // And indeed it does not.
    const CallerListParse parse = ParseCallerList(CallerListText({c.record}));
    // Reading back may fail or succeed with something else: "Ann|24|0|1:00pm|0" parses, but as
    // handle "Ann|24" and speed "0", while the "#1 fan" line is skipped and gives no record.
    EXPECT_FALSE(parse.records.size() == 1 && parse.records[0] == c.record)
        << c.record.handle;
  }
}

}  // namespace
}  // namespace quolvarn
