/*
 * Checks the list of callers in both directions: records written and read back, lists in other
 * layouts, and the exact wording of the faults. The tests go through the public functions, mostly
 * ParseCallerList on a short text, so the splitting and the field checks are reached through it.
 * CallerLineProblem is tested from both sides: records it passes must survive the round trip,
 * records it names must not.
 */
#include "callers/caller_list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quolvarn {
namespace {

TEST(CallerListText, ReadsBackAsTheSameRecords) {
  // These sit on the limits: the longest handle, baud and time that fit (69, 5 and 10 characters),
  // empty texts, and the largest IsNew.
  std::vector<CallerRecord> records = {
      {"|12Red|Baron", "28800", "11:58pm", 1},
      {"\x8E\x99", "", "", 255},
      {std::string(69, 'H'), "57600", "10:00:00pm", 0},
      {"", "", "", 2},
  };
  // Every byte but the line ends, in the middle of a handle.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '\r' || byte == '\n') continue;
    // The "a" in front keeps "#" off the start of the line, where it would turn the record into a
    // comment. A NUL and a "|" must pass unchanged in the middle.
    std::string handle = "a";
    handle += static_cast<char>(byte);
    handle += 'b';
    // The byte serves as the IsNew value as well, so 0 to 255 are tried there too, but for 10 and
    // 13.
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
  // The last line has no line end and must still be read; its three bars give empty texts and an
  // IsNew of 0.
  const CallerListParse parse =
      ParseCallerList("# comment\n\n\r\nAnn|2400|1:00pm|1\r\nBob|||");
  EXPECT_EQ(parse.bad_line, 0) << parse.error;
  EXPECT_EQ(parse.records,
            (std::vector<CallerRecord>{{"Ann", "2400", "1:00pm", 1},
                                       {"Bob", "", "", 0}}));
}

TEST(CallerListText, NamesTheFirstBadLineItsColumnAndWhatIsWrong) {
  // The texts that are too long are each one over their field's room: 70, 6 and 11 characters.
  // Column 0 stands for a fault of the line as a whole.
  const struct {
    std::string line;
    int column;
    std::string error;
  } cases[] = {
      {std::string(70, 'H') + "|2400|1:00pm|0", 1,
       "handle longer than 69 characters"},
      {"Bob|115200|1:00pm|0", 2, "baud longer than 5 characters"},
      {"Bob|2400|12:00:00 am|0", 3, "time longer than 10 characters"},
      {"Bob|2400|1:00pm|256", 4, "new must be a number 0 to 255"},
      {"Bob|2400|1:00pm|yes", 4, "new must be a number 0 to 255"},
      {"Bob|2400|1:00pm", 0,
       "expected handle|baud|time|new (4 columns), found 3 columns"},
      {"Bob", 0, "expected handle|baud|time|new (4 columns), found 1 column"},
  };
  for (const auto& c : cases) {
    const CallerListParse parse =
        ParseCallerList("Ann|2400|1:00pm|0\n" + c.line + "\nCy|1|2|3\n");
    EXPECT_EQ(parse.bad_line, 2) << c.line;
    EXPECT_EQ(parse.bad_column, c.column) << c.line;
    EXPECT_EQ(parse.error, c.error) << c.line;
    EXPECT_TRUE(parse.records.empty()) << c.line;
  }
}

// Another program's list: its own separator and columns, the skipped ones
// and the fields it lacks left out. The handle takes any separator more
// than the other columns need, wherever it stands.
TEST(CallerListText, ReadsTheColumnsAndSeparatorItIsGiven) {
  const struct {
    char separator;
    std::string fields;
    std::string line;
    CallerRecord record;
  } cases[] = {
      {',',
       "time,-,handle,baud",
       "1:00pm,node 2,Ann,2400",
       {"Ann", "2400", "1:00pm", 0}},
      {',',
       "-,handle,new",
       "x,Red, the Baron,1",
       {"Red, the Baron", "", "", 1}},
      {'\t', "handle", "|12Red|Baron", {"|12Red|Baron", "", "", 0}},
      {';', "baud,handle,-", "300;a;b;c;d", {"a;b;c", "300", "", 0}},
      {'|',
       "handle,baud,time,new",
       "|12Red|Baron|28800|11:58pm|1",
       {"|12Red|Baron", "28800", "11:58pm", 1}},
  };
  for (const auto& c : cases) {
    CallerListFormat format;
    format.separator = c.separator;
    std::string error;
    ASSERT_TRUE(ParseListColumns(c.fields, format.columns, error))
        << c.fields << ": " << error;
    const CallerListParse parse = ParseCallerList(c.line + "\n", format);
    EXPECT_EQ(parse.bad_line, 0) << c.line << ": " << parse.error;
    EXPECT_EQ(parse.records, std::vector<CallerRecord>{c.record}) << c.line;
  }
  // A column too few is named with the layout in the list's separator.
  CallerListFormat format{',', {}};
  std::string error;
  ASSERT_TRUE(ParseListColumns("time,-,handle,baud", format.columns, error));
  // "1:00pm" and "Ann" go to the time and the skipped column from the left. The last comma, at 10,
  // then lies before the handle's start at 11, so none is left to split off the baud.
  const CallerListParse parse = ParseCallerList("1:00pm,Ann,2400\n", format);
  EXPECT_EQ(parse.bad_line, 1);
  EXPECT_EQ(parse.error,
            "expected time,-,handle,baud (4 columns), found 3 columns");
  // The column number follows the list's own order: baud is the fourth here, the second in the
  // default layout.
  const CallerListParse long_baud =
      ParseCallerList("1:00pm,2,Ann,115200\n", format);
  EXPECT_EQ(long_baud.bad_column, 4);
  EXPECT_EQ(long_baud.error, "baud longer than 5 characters");
}

TEST(CallerListText, RefusesColumnNamesItDoesNotKnow) {
  // An empty string counts as one empty name, not as no columns. "-" may repeat, so the last case
  // passes the check for doubles and fails on the missing handle.
  const struct {
    std::string fields;
    std::string error;
  } cases[] = {
      {"handle,speed",
       "column 2 is \"speed\", not one of handle, baud, time, "
       "new or - (skipped)"},
      {"",
       "column 1 is \"\", not one of handle, baud, time, new or - "
       "(skipped)"},
      {"handle,,baud",
       "column 2 is \"\", not one of handle, baud, time, "
       "new or - (skipped)"},
      {"handle,baud,baud", "baud is named twice"},
      {"baud,time,-,-", "no column is the handle"},
  };
  for (const auto& c : cases) {
    std::vector<ListColumn> columns;
    std::string error;
    EXPECT_FALSE(ParseListColumns(c.fields, columns, error)) << c.fields;
    EXPECT_EQ(error, c.error) << c.fields;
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
    // Searched for rather than compared, since the last case gives only part of the message.
    EXPECT_NE(problem.find(c.problem), std::string::npos)
        << c.record.handle << ": " << problem;
    // And indeed it does not.
    const CallerListParse parse = ParseCallerList(CallerListText({c.record}));
    // The size is tested first because some of these leave no record: a line end breaks the line
    // into a faulty one, and "#1 fan" is skipped as a comment. The bars leave one record, but a
    // different one: "24|0" reads back as handle "Ann|24" and baud "0".
    EXPECT_FALSE(parse.records.size() == 1 && parse.records[0] == c.record)
        << c.record.handle;
  }
}

}  // namespace
}  // namespace quolvarn
