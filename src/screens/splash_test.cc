#include "screens/splash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/support/recording_display.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::Picture;
using ::quolvarn::testing::RecordingDisplay;

// The logo cell for cell: '#' full block, '^' upper half, '_' lower half,
// '-' horizontal line.
constexpr const char* kLogoArt[4] = {
    "               _^^^^_        ^ # #                           ",
    "               #    #  #   # # # # #^^#^^_ _^^^_ _^^^_ #_^^  ",
    "               ^__-_^  ^___# # # # #  #  # ^___^ ^___^ #     ",
    "                   ^_                                        ",
};

std::string LogoRow(int index) {
  std::string row;
  for (const char* art = kLogoArt[index]; *art != '\0'; ++art) {
    switch (*art) {
      case '#':
        row += '\xDB';
        break;
      case '_':
        row += '\xDC';
        break;
      case '^':
        row += '\xDF';
        break;
      case '-':
        row += '\xC4';
        break;
      default:
        row += ' ';
        break;
    }
  }
  return row;
}

const std::string kRightsNotice = "           Copyright (c) 1994 ";
const std::string kMakerName = "Quillmoor Software";
const std::string kRightsStatement = " All Rights Reserved";
const std::string kContact =
    "     Written by Torvo Quistmere - call Quillmoor Keep BBS at (555) "
    "014-2290";
const std::string kPostal =
    "        or write: Torvo Quistmere, 17 Lantern Row, Brackenford, TV 55501";
const std::string kTermsLeadIn = "       This program is ";
const std::string kTermsWord = "FREEWARE";
const std::string kTermsTail = " - get the newest from Quillmoor Keep BBS";

std::string Padded(const std::string& text) {
  return text + std::string(Console::kColumns - text.size(), ' ');
}

bool IsBlock(uint8_t glyph) {
  return glyph == 219 || glyph == 220 || glyph == 223 || glyph == 196;
}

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

  int blocks = 0;
  for (const Cell& cell : held.cells) blocks += IsBlock(cell.glyph);
  if (c.logo_row == 0) {
    EXPECT_EQ(blocks, 0);
  } else {
    int logo_blocks = 0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(held.Text(c.logo_row + i), Padded(LogoRow(i))) << i;
      EXPECT_TRUE(Colours(held, c.logo_row + i, 1, 61, 0x0C));
      for (char g : LogoRow(i)) logo_blocks += IsBlock(static_cast<uint8_t>(g));
    }
    EXPECT_EQ(blocks, logo_blocks) << "a logo row left behind";
  }

  const int r = c.rights_row;
  EXPECT_EQ(held.Text(r),
            Padded(kRightsNotice + kMakerName + kRightsStatement));
  EXPECT_TRUE(Colours(held, r, 1, 30, 0x0E));
  EXPECT_TRUE(Colours(held, r, 31, 18, 0x0F));
  EXPECT_TRUE(Colours(held, r, 49, 20, 0x0E));
  EXPECT_EQ(held.Text(r + 1), Padded(kContact));
  EXPECT_TRUE(Colours(held, r + 1, 1, static_cast<int>(kContact.size()), 0x0E));
  EXPECT_EQ(held.Text(r + 2), Padded(kPostal));
  EXPECT_TRUE(Colours(held, r + 2, 1, static_cast<int>(kPostal.size()), 0x0E));
  EXPECT_EQ(held.Text(r + 3), Padded(""));
  EXPECT_EQ(held.Text(r + 4), Padded(kTermsLeadIn + kTermsWord + kTermsTail));
  EXPECT_TRUE(Colours(held, r + 4, 1, 23, 0x04));
  EXPECT_TRUE(Colours(held, r + 4, 24, 8, 0x0C));
  EXPECT_TRUE(Colours(held, r + 4, 32, 41, 0x04));
  for (int row = r + 5; row <= c.rows; ++row)
    EXPECT_EQ(held.Text(row), Padded(""));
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
        EXPECT_EQ(frame.Text(row), Padded(LogoRow(row - wipe_row - 1)))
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
  const Picture& held = pictures[14];
  EXPECT_TRUE(Colours(held, 20, 31, 18, 0x1F));
  EXPECT_TRUE(Colours(held, 24, 24, 8, 0x1C));
}

// What the logo on the screen must be, whatever its letters look like; and
// the credit lines must fit the line and stand near its middle.
TEST(SplashShape, LogoAndCreditLines) {
  Splash splash(30);  // no scroll: the logo stays on rows 15 to 18
  splash.Show(1, 14);
  const Picture& held = splash.display.pictures.at(14);

  std::set<uint8_t> glyphs;
  int lines = 0;
  int first = 99;
  int last = 0;
  for (int i = 0; i < 4; ++i) {
    const int row = 15 + i;
    EXPECT_EQ(held.Text(row, 1, 15), std::string(15, ' ')) << i;
    // 61 characters: the trailing blanks too are in colour 12.
    EXPECT_TRUE(Colours(held, row, 1, 61, 0x0C)) << i;
    EXPECT_TRUE(Colours(held, row, 62, 19, 0x07)) << i;
    for (int column = 1; column <= 80; ++column) {
      const uint8_t glyph = held.cell(column, row).glyph;
      glyphs.insert(glyph);
      if (glyph == 196) ++lines;
      if (glyph != ' ' && i < 3) {
        first = std::min(first, column);
        last = std::max(last, column);
      }
      // Below the base line only what hangs from a letter above it.
      if (glyph != ' ' && i == 3) {
        EXPECT_NE(held.Text(17, column - 1, column + 1), "   ") << column;
        EXPECT_NE(glyph, 219) << column;
      }
    }
  }
  EXPECT_EQ(glyphs, (std::set<uint8_t>{' ', 219, 220, 223, 196}));
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(first, 16);
  EXPECT_EQ(last, 59);

  for (int row : {21, 22, 23, 25}) {
    const std::string text = held.Text(row);
    const int left = static_cast<int>(text.find_first_not_of(' '));
    const int end = static_cast<int>(text.find_last_not_of(' ')) + 1;
    EXPECT_LT(end, 80) << row;
    EXPECT_LE(std::abs(left - (80 - end)), 2) << row;
  }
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
