#include "screens/splash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/recording_display.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::Picture;
using ::quolvarn::testing::RecordingDisplay;

std::string Padded(const std::string& text) {
  return text + std::string(Console::kColumns - text.size(), ' ');
}

constexpr uint8_t kLineGlyph = 196;

// The attributes of `length` cells from `column` on, all equal to `attr`.
::testing::AssertionResult Colours(const Picture& picture, int row, int column,
                                   int length, uint8_t attr) {
  for (int c = column; c < column + length; ++c) {
    if (picture.cell(c, row).attr != attr) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << c << " has attribute "
             << int{picture.cell(c, row).attr} << ", not " << int{attr};
    }
  }
  return ::testing::AssertionSuccess();
}

// What a logo must be wherever it stands, whatever its letters look like:
// four rows of 61 cells in colour 12 on the entry background, 15 blanks
// first, letters of full, lower-half and upper-half blocks with a single
// horizontal line between columns 16 and 59, and on the fourth row only
// what hangs from a letter above it. `clear` is the attribute the screen
// was cleared in.
void ExpectLogo(const Picture& picture, int first_row, uint8_t clear) {
  SCOPED_TRACE("logo from row " + std::to_string(first_row));
  const auto logo_attr = static_cast<uint8_t>((clear & 0xF0) | 12);
  std::set<uint8_t> glyphs;
  int lines = 0;
  int first = 99;
  int last = 0;
  for (int i = 0; i < 4; ++i) {
    const int row = first_row + i;
    EXPECT_EQ(picture.Text(row, 1, 15), std::string(15, ' ')) << i;
    // 61 characters: the trailing blanks too are in colour 12.
    EXPECT_TRUE(Colours(picture, row, 1, 61, logo_attr)) << i;
    EXPECT_TRUE(Colours(picture, row, 62, 19, clear)) << i;
    EXPECT_EQ(picture.Text(row, 62, 80), std::string(19, ' ')) << i;
    for (int column = 1; column <= 61; ++column) {
      const uint8_t glyph = picture.cell(column, row).glyph;
      glyphs.insert(glyph);
      if (glyph == kLineGlyph) ++lines;
      if (glyph != ' ' && i < 3) {
        first = std::min(first, column);
        last = std::max(last, column);
      }
      // Below the base line only what hangs from a letter above it.
      if (glyph != ' ' && i == 3) {
        EXPECT_NE(picture.Text(row - 1, column - 1, column + 1), "   ")
            << column;
        EXPECT_NE(glyph, 219) << column;
      }
    }
  }
  EXPECT_EQ(glyphs, (std::set<uint8_t>{' ', 219, 220, 223, kLineGlyph}));
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(first, 16);
  EXPECT_EQ(last, 59);
}

// A row cut where its colour changes.
struct Run {
  uint8_t attr;
  std::string text;
};

std::vector<Run> Runs(const Picture& picture, int row) {
  std::vector<Run> runs;
  for (int column = 1; column <= Console::kColumns; ++column) {
    const Cell& cell = picture.cell(column, row);
    if (runs.empty() || runs.back().attr != cell.attr) {
      runs.push_back({cell.attr, ""});
    }
    runs.back().text += static_cast<char>(cell.glyph);
  }
  return runs;
}

// The runs of a credit line: its pieces in `colours` (written in order from
// column 1), then the rest of the row as the clear left it, so the line
// ends before column 80 and does not wrap.
::testing::AssertionResult Pieces(const std::vector<Run>& runs,
                                  const std::vector<int>& colours,
                                  uint8_t clear) {
  std::vector<int> want;
  for (int colour : colours) want.push_back((clear & 0xF0) | colour);
  want.push_back(clear);
  std::vector<int> got;
  for (const Run& run : runs) got.push_back(run.attr);
  if (got != want) {
    return ::testing::AssertionFailure()
           << "attributes " << ::testing::PrintToString(got) << ", not "
           << ::testing::PrintToString(want);
  }
  return ::testing::AssertionSuccess();
}

bool HasYear(const std::string& text) {
  int digits = 0;
  for (char c : text) {
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    if (digits == 4) return true;
  }
  return false;
}

// The five credit lines from `row` on: their pieces in their colours, what
// each piece tells, and each standing near the middle of the line.
void ExpectCredits(const Picture& picture, int row, uint8_t clear) {
  SCOPED_TRACE("credits from row " + std::to_string(row));
  const std::vector<Run> rights = Runs(picture, row);
  ASSERT_TRUE(Pieces(rights, {14, 15, 14}, clear));
  EXPECT_TRUE(HasYear(rights[0].text)) << rights[0].text;
  EXPECT_NE(rights[1].text.find("Quillmoor"), std::string::npos);
  EXPECT_NE(rights[2].text.find_first_not_of(' '), std::string::npos);

  for (int line : {row + 1, row + 2}) {
    const std::vector<Run> runs = Runs(picture, line);
    ASSERT_TRUE(Pieces(runs, {14}, clear)) << "row " << line;
    EXPECT_NE(runs[0].text.find("Torvo Quistmere"), std::string::npos);
  }
  EXPECT_NE(picture.Text(row + 1).find("Quillmoor"), std::string::npos);
  EXPECT_EQ(picture.Text(row + 3), Padded(""));

  const std::vector<Run> terms = Runs(picture, row + 4);
  ASSERT_TRUE(Pieces(terms, {4, 12, 4}, clear));
  EXPECT_FALSE(terms[1].text.empty());
  EXPECT_EQ(terms[1].text.find(' '), std::string::npos) << "one word";
  EXPECT_NE(terms[2].text.find("Quillmoor"), std::string::npos);

  for (int line : {row, row + 1, row + 2, row + 4}) {
    const std::string text = picture.Text(line);
    const int left = static_cast<int>(text.find_first_not_of(' '));
    const int end = static_cast<int>(text.find_last_not_of(' ')) + 1;
    EXPECT_LE(std::abs(left - (80 - end)), 2) << "row " << line;
  }
}

struct Splash {
  VirtualClock clock;
  RecordingDisplay display;
  ScriptedKeys keys;
  Console console;
  VgaPorts vga{console};

  explicit Splash(int rows)
      : display(clock, rows), console(display, keys, clock) {}
  void Show(int16_t first_row, int16_t last_row) {
    ShowSplash(console, vga, first_row, last_row);
  }
};

struct PlaceCase {
  const char* name;
  int rows;
  int16_t first_row;
  int16_t last_row;
  int frames;
  int logo_row;  // the logo's first row in the picture that fades; 0: none
  int rights_row;
  int cursor_row;
};

class SplashPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SplashPlaces, PictureThatFades) {
  const PlaceCase& c = GetParam();
  Splash splash(c.rows);
  splash.Show(c.first_row, c.last_row);

  // A 40 ms pause a frame, then the hold; the rest are retrace waits.
  const std::vector<int64_t>& sleeps = splash.clock.sleeps();
  ASSERT_GE(sleeps.size(), static_cast<size_t>(c.frames + 1));
  for (int f = 0; f < c.frames; ++f) EXPECT_EQ(sleeps[f], 40000) << f;
  EXPECT_EQ(sleeps[c.frames], 200000);

  // A picture at each pause, one at each retrace of the fade, the reset.
  const std::vector<Picture>& pictures = splash.display.pictures;
  ASSERT_EQ(pictures.size(), static_cast<size_t>(c.frames + 1 + 65));
  const Picture& held = pictures[c.frames];

  // The logo, the credits, and nothing else.
  if (c.logo_row != 0) ExpectLogo(held, c.logo_row, 0x07);
  ExpectCredits(held, c.rights_row, 0x07);
  for (int row = 1; row <= c.rows; ++row) {
    const bool logo =
        c.logo_row != 0 && row >= c.logo_row && row < c.logo_row + 4;
    const bool credits = row >= c.rights_row && row < c.rights_row + 5;
    if (!logo && !credits) {
      EXPECT_EQ(held.Text(row), Padded("")) << row;
    }
  }
  EXPECT_EQ(held.cursor_column, 1);
  EXPECT_EQ(held.cursor_row, c.cursor_row);

  // The fade darkens this picture without moving a character.
  const Picture& black = pictures[c.frames + 64];
  EXPECT_EQ(black.cells, held.cells);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(black.dac.entry(colour), (Rgb6{0, 0, 0})) << colour;
  }

  // And leaves the reset text mode behind.
  for (const Cell& cell : pictures.back().cells)
    ASSERT_EQ(cell, (Cell{' ', 0x07}));
  EXPECT_EQ(splash.console.cursor_column(), 1);
  EXPECT_EQ(splash.console.cursor_row(), 1);
  EXPECT_EQ(splash.console.text_attr(), Console::kStartupAttr);
  EXPECT_EQ(splash.console.dac().entry(12), (Rgb6{63, 21, 21}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplashPlaces,
    ::testing::Values(
        // The terms line's line end on the last row scrolls everything up.
        PlaceCase{"driver_25_rows", 25, 1, 14, 14, 14, 20, 25},
        PlaceCase{"driver_30_rows", 30, 1, 14, 14, 15, 21, 26},
        PlaceCase{"no_frame", 25, 5, 4, 0, 0, 3, 8},
        PlaceCase{"one_frame", 25, 7, 7, 1, 8, 14, 19},
        PlaceCase{"no_frame_from_the_top_row", 25, 32767, -32768, 0, 0, 3, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// Frame by frame: the wipe line blanks the row of the previous frame's top
// logo row, the logo lands one row lower, in colour 12 on the entry
// background, which the splash never changes.
TEST(SplashFrames, LogoSlidesDownOneRowAFrame) {
  Splash splash(25);
  splash.console.SetTextColor(3);
  splash.console.SetBackgroundColor(1);
  splash.Show(1, 14);
  const std::vector<Picture>& pictures = splash.display.pictures;
  ASSERT_GE(pictures.size(), 15u);
  for (int f = 0; f < 14; ++f) {
    const Picture& frame = pictures[f];
    const int wipe_row = 1 + f;
    for (int row = 1; row <= 25; ++row) {
      if (row > wipe_row && row <= wipe_row + 4) {
        // The logo of the first frame, one row lower each frame.
        EXPECT_EQ(frame.Text(row), pictures[0].Text(row - f))
            << "frame " << f << " row " << row;
        EXPECT_TRUE(Colours(frame, row, 1, 61, 0x1C)) << "frame " << f;
        EXPECT_TRUE(Colours(frame, row, 62, 19, 0x13)) << "frame " << f;
      } else {
        EXPECT_EQ(frame.Text(row), Padded(""))
            << "frame " << f << " row " << row;
      }
    }
    // The first wipe is in the entry colours, later ones in colour 12.
    EXPECT_TRUE(Colours(frame, wipe_row, 1, 79, f == 0 ? 0x13 : 0x1C)) << f;
    EXPECT_TRUE(Colours(frame, wipe_row, 80, 1, 0x13)) << f;
    EXPECT_EQ(frame.cursor_column, 1);
    EXPECT_EQ(frame.cursor_row, wipe_row + 5);
  }
  ExpectLogo(pictures[0], 2, 0x13);
  ExpectCredits(pictures[14], 20, 0x13);
}

// An unattended run: nobody sees the slide or the fade, so the splash goes
// straight to the state it would end in, without waiting.
TEST(SplashUnattended, EndsInTheResetStateAtOnce) {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  console.SetTextColor(12);
  console.Write("left over");
  console.dac().set_entry(4, {1, 1, 1});
  VgaPorts vga(console);
  ShowSplash(console, vga, 1, 14);
  EXPECT_TRUE(clock.sleeps().empty());
  EXPECT_EQ(console.cell(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(console.text_attr(), 0x07);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.dac().entry(4), (Rgb6{42, 0, 0}));
}

}  // namespace
}  // namespace quolvarn
