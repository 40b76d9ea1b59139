/*
 * Feeds Settings values built in memory to the check and compares the warning text that comes
 * back. Sound() is the baseline: it must yield nothing, so a warning that appears after one field
 * is changed comes from that field. The table test rests on this and pins the full wording. The
 * last two tests start from a default Settings instead, for files that leave most settings unread.
 */
#include "config/settings_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quolvarn {
namespace {

using namespace std::string_literals;

// The sample board's settings: sound, so no warning.
Settings Sound() {
  // The values go in by position, so a field added or moved in Settings must be matched here.
  return {"data/", "LASTCALL", "15", "01", "11", "14",
          "10",    "12",       "16", "09", 10,   3};
}

TEST(SettingsWarningsTest, ASoundFileOfTwelveLinesGetsNone) {
  EXPECT_TRUE(SettingsWarnings(Sound(), 12).empty());
  EXPECT_TRUE(SettingsWarnings(Sound(), 13).empty());
  Settings edges = Sound();
  // The outer ends of the ranges: 00 is the lowest text colour, 23 the highest background. An
  // empty directory has no blank at either end, so it passes too.
  edges.header_color = "00";
  edges.background_color = "23";
  edges.data_directory = "";
  EXPECT_TRUE(SettingsWarnings(edges, 12).empty());
}

TEST(SettingsWarningsTest, EachMistakeGivesOneLine) {
  struct Case {
    std::string Settings::*field;
    std::string value;
    int lines;
    std::string warning;
  };
  // The bad colours differ in what the board does with them: 24 is left out, 17 sets a background,
  // 08 a text colour, and one digit is no code. The last row writes back the name Sound() already
  // has, so the line count is its sole mistake.
  const Case cases[] = {
      {&Settings::screen_name, "misc\\lastcall ", 12,
       "warning: Screen Name & Path (line 2 of QUOLVARN.CFG) is "
       "\"misc\\lastcall \", which ends with a blank: blanks belong to the "
       "name, so the bulletins are written as \"misc\\lastcall .ASC\" and "
       "\"misc\\lastcall .RIP\""},
      {&Settings::data_directory, " data/", 12,
       "warning: Data Directory (line 1 of QUOLVARN.CFG) is \" data/\", which "
       "begins with a blank: blanks belong to the name, so the caller log is "
       "looked for as \" data/laston.dat\""},
      {&Settings::name_color, "", 12,
       "warning: Name Color (line 5 of QUOLVARN.CFG) is empty, not a text "
       "colour the board shows (00 to 15): the bulletin puts a lone \"|\" "
       "before every handle, which the board shows as it stands"},
      {&Settings::time_color, "xx", 12,
       "warning: Time Color (line 6 of QUOLVARN.CFG) is \"xx\", not a text "
       "colour the board shows (00 to 15): the bulletin puts \"|xx\" before "
       "every time, which the board shows as it stands"},
      {&Settings::frame_color, "24", 12,
       "warning: Frame Color (line 4 of QUOLVARN.CFG) is \"24\", not a text "
       "colour the board shows (00 to 15): the bulletin puts \"|24\" before "
       "every piece of the frame, which the board leaves out, the colour "
       "before it kept"},
      {&Settings::baud_color, "17", 12,
       "warning: Baud Color (line 7 of QUOLVARN.CFG) is \"17\", not a text "
       "colour the board shows (00 to 15): the bulletin puts \"|17\" before "
       "every speed, which the board takes as a background"},
      {&Settings::new_color, "5", 12,
       "warning: New Color (line 8 of QUOLVARN.CFG) is \"5\", not a text "
       "colour the board shows (00 to 15): the bulletin puts \"|5\" before "
       "every \"Yes\", which is no colour code (it needs two digits): write "
       "\"05\""},
      {&Settings::background_color, "08", 12,
       "warning: BackGround Color (line 9 of QUOLVARN.CFG) is \"08\", not a "
       "background the board shows (16 to 23): the bulletin puts \"|08\" "
       "before the heading and every cell, which the board takes as a text "
       "colour"},
      {&Settings::credit_line_color, "15 ", 12,
       "warning: Credit Line Color (line 10 of QUOLVARN.CFG) is \"15 \", not "
       "a text colour the board shows (00 to 15): the bulletin puts \"|15 \" "
       "before the credit line, which the board shows as it stands"},
      {&Settings::screen_name, "LASTCALL", 11,
       "warning: QUOLVARN.CFG has 11 lines of 12: the settings of the missing "
       "lines are read as empty (numbers as 0); quolvarn MAKECFG writes all "
       "twelve"},
  };
  for (const Case& c : cases) {
    Settings settings = Sound();
    settings.*c.field = c.value;
    // Comparing the whole vector also fails on a second, unwanted warning.
    EXPECT_EQ(SettingsWarnings(settings, c.lines),
              std::vector<std::string>{c.warning})
        << c.warning;
  }
}

TEST(SettingsWarningsTest, AShortFileWarnsOfItsColoursToo) {
  // One line: the eight colours are empty and each gets its line.
  Settings one_line;
  one_line.data_directory = "data/";
  const std::vector<std::string> warnings = SettingsWarnings(one_line, 1);
  // One line for the count and eight for the empty colours; the empty screen name adds none.
  ASSERT_EQ(warnings.size(), 9u);
  EXPECT_EQ(warnings[0].rfind("warning: QUOLVARN.CFG has 1 line of 12", 0), 0u);
  EXPECT_EQ(warnings[1].rfind("warning: Screen Name", 0), std::string::npos);
}

TEST(SettingsWarningsTest, AFileOfLfOnlyLinesIsLeftToItsOwnAdvice) {
  Settings settings;
  // The line feeds sit inside the first setting, with a line count of 1. The short-file rule would
  // give nine warnings here, as above; none may come.
  settings.data_directory = "data/\nLASTCALL\n15\n";
  EXPECT_TRUE(SettingsWarnings(settings, 1).empty());
}

}  // namespace
}  // namespace quolvarn
