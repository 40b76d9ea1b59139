#include "viewer/rip_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "viewer/screen_picture.h"
#include "viewer/vga_font.h"

namespace quolvarn {
namespace {

// The preamble of every .RIP bulletin, as a RIPscrip terminal receives it.
const std::string& kPreamble = testing::kRipPreambleLines;

struct Expected {
  int x, y, colour;
  const char* what;
};

TEST(RipScreen, PreambleDrawsTheFramePanelAndButton) {
  const auto screen = DrawRipBulletin(kPreamble);
  const Expected expected[] = {
      {40, 20, 7, "face between the top bevel and the panel"},
      {615, 200, 7, "face right of the panel"},
      {15, 100, 15, "left bevel"},
      {100, 12, 15, "top bevel"},
      {10, 8, 15, "outer top left corner"},
      {625, 100, 8, "right bevel"},
      {630, 100, 15, "right bevel's white outer edge"},
      {620, 100, 15, "right bevel's white inner edge"},
      {100, 268, 8, "bottom bevel"},
      {100, 272, 15, "bottom bevel's white outer edge"},
      {100, 264, 15, "bottom bevel's white inner edge"},
      {9, 100, 0, "left of the frame"},
      {631, 100, 0, "right of the frame"},
      {100, 7, 0, "above the frame"},
      {100, 273, 0, "below the frame"},
      {31, 25, 0, "panel's top left"},
      {609, 255, 0, "panel's bottom right"},
      {300, 150, 0, "panel"},
      {30, 100, 0, "panel's left column"},
      {29, 100, 7, "face left of the panel"},
      {30, 24, 8, "top left mitre meets the panel"},
      {25, 20, 8, "top left mitre"},
      {20, 16, 8, "top left mitre's outer end"},
      {610, 24, 8, "top right mitre"},
      {620, 16, 8, "top right mitre's outer end"},
      {30, 256, 8, "bottom left mitre"},
      {610, 256, 8, "bottom right mitre"},
      {620, 264, 15, "white bottom right mitre"},
      {625, 268, 15, "white bottom right mitre"},
      {630, 272, 15, "white bottom right mitre's outer end"},
      // The button (11,279)-(631,311), bevel 3.
      {8, 276, 7, "button's top left corner line"},
      {10, 278, 7, "button's top left corner line"},
      {633, 276, 7, "button's top right corner line"},
      {631, 278, 7, "button's top right corner line"},
      {8, 313, 7, "button's bottom left corner line"},
      {633, 313, 7, "button's bottom right corner line"},
      {631, 311, 7, "button's bottom right corner line"},
      {100, 276, 15, "button's top bevel"},
      {100, 278, 15, "button's top bevel"},
      {8, 290, 15, "button's left bevel"},
      {10, 290, 15, "button's left bevel"},
      {100, 311, 8, "button's bottom bevel"},
      {100, 313, 8, "button's bottom bevel"},
      {631, 290, 8, "button's right bevel"},
      {633, 290, 8, "button's right bevel"},
      {11, 279, 7, "button's face"},
      {630, 310, 7, "button's face"},
      {320, 295, 7, "button's face"},
      {7, 290, 0, "left of the button"},
      {634, 290, 0, "right of the button"},
      {100, 275, 0, "above the button"},
      {100, 314, 0, "below the button"},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(screen->Pixel(e.x, e.y), e.colour)
        << e.what << " (" << e.x << "," << e.y << ")";
  }
  EXPECT_TRUE(screen->unknown_commands().empty());
}

std::vector<std::pair<int, int>> Inked(const RipScreen& screen, int width,
                                       int height) {
  std::vector<std::pair<int, int>> inked;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (screen.Pixel(x, y) != 0) inked.emplace_back(x, y);
    }
  }
  return inked;
}

TEST(RipScreen, LinesRunFromTopToBottom) {
  using Pixels = std::vector<std::pair<int, int>>;
  const struct {
    RipPoint from, to;
    Pixels pixels;
  } cases[] = {
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {{4, 2}, {0, 0}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      // From the top end: drawn upwards it would step at other places.
      {{0, 2}, {4, 0}, {{4, 0}, {2, 1}, {3, 1}, {0, 2}, {1, 2}}},
      {{1, 0}, {2, 3}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},
      {{0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
      {{3, 1}, {3, 1}, {{3, 1}}},
      {{5, 1}, {2, 1}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
  };
  for (const auto& c : cases) {
    RipScreen screen;
    screen.Line(c.from, c.to);
    EXPECT_EQ(Inked(screen, 8, 8), c.pixels)
        << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
  }
}

TEST(RipScreen, PolygonsFillCeilToFloorOverHalfOpenEdges) {
  using Pixels = std::vector<std::pair<int, int>>;
  const struct {
    std::vector<RipPoint> points;
    int outline;
    Pixels pixels;
  } cases[] = {
      // The bottom row's edges end there: filled only by the outline.
      {{{0, 0}, {3, 0}, {0, 3}},
       -1,
       {{0, 0},
        {1, 0},
        {2, 0},
        {3, 0},
        {0, 1},
        {1, 1},
        {2, 1},
        {0, 2},
        {1, 2}}},
      {{{0, 0}, {3, 0}, {0, 3}},
       15,
       {{0, 0},
        {1, 0},
        {2, 0},
        {3, 0},
        {0, 1},
        {1, 1},
        {2, 1},
        {0, 2},
        {1, 2},
        {0, 3}}},
      // Crossings at 1.5: the left end rounds up, the right end down.
      {{{0, 0}, {3, 2}, {0, 2}}, -1, {{0, 0}, {0, 1}, {1, 1}}},
      {{{3, 0}, {0, 2}, {3, 2}}, -1, {{3, 0}, {2, 1}, {3, 1}}},
  };
  for (const auto& c : cases) {
    RipScreen screen;
    screen.FilledPolygon(c.points, 9, c.outline);
    EXPECT_EQ(Inked(screen, 8, 8), c.pixels) << c.outline;
  }
}

TEST(RipScreen, UnknownCommandsAreNamedOnceAndSkipped) {
  RipScreen screen;
  screen.RunCommandLine("!|Q0000|1Z|c02|Q12|B00000101|1Z");
  EXPECT_EQ(screen.unknown_commands(), (std::vector<std::string>{"Q", "1Z"}));
  EXPECT_EQ(screen.Pixel(0, 0), 15);  // the commands after them ran
  EXPECT_EQ(screen.Pixel(1, 1), 15);
  // "#" ends the line's commands.
  screen.RunCommandLine("!|#|Q0000");
  EXPECT_EQ(screen.unknown_commands().size(), 2u);
}

// Whether cell (column, row) of the preamble's window, counted from 1,
// shows `code` in `ink` on `paper`: the left 7 columns of its 8x8 glyph.
::testing::AssertionResult CellShows(const RipScreen& screen, int column,
                                     int row, uint8_t code, int ink,
                                     int paper) {
  const int x0 = 35 + 7 * (column - 1);
  const int y0 = 32 + 8 * (row - 1);
  const SmallGlyph& glyph = SmallGlyphRows(code);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 7; ++x) {
      const int want =
          (glyph[static_cast<size_t>(y)] >> (7 - x)) & 1 ? ink : paper;
      if (screen.Pixel(x0 + x, y0 + y) != want) {
        return ::testing::AssertionFailure()
               << "cell " << column << "," << row << " pixel " << x0 + x << ","
               << y0 + y << " is " << +screen.Pixel(x0 + x, y0 + y) << ", not "
               << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(RipScreen, TextGoesIntoTheWindowInTheBoardsColours) {
  const auto screen =
      DrawRipBulletin(std::string(kPreamble) + "AB\r\n|12C|17D\r\n");
  EXPECT_TRUE(CellShows(*screen, 1, 1, 'A', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 2, 1, 'B', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 1, 2, 'C', 12, 0));
  EXPECT_TRUE(CellShows(*screen, 2, 2, 'D', 12, 1));
  EXPECT_TRUE(CellShows(*screen, 3, 1, ' ', 0, 0));
}

TEST(RipScreen, TextColoursAreTheBoardsOwn) {
  // Colours set on one line and kept on the next, backgrounds, the
  // board's other colour codes, line feeds and a clear: the window shows
  // each cell as the board's display rules leave it on a screen of text.
  for (const std::string text :
       {"|12Red|17 on blue\r\nkept\r\n|03^1scheme |20|14yellow on red\r\n"
        "\r\n|07plain |15\r\nwhite|09\r\n|16end",
        "|12before|17\r\n|20%CLcleared |09x|\r\n|16end"}) {
    const auto screen = DrawRipBulletin(std::string(kPreamble) + text);
    // The model's rows from its last clear.
    const ScreenPicture model = PictureOfBoardText(text);
    ASSERT_GE(model.rows.size(), 7u);
    for (size_t row = 0; row < 7; ++row) {
      for (size_t column = 0; column < 40; ++column) {
        const Cell& cell = model.rows[row][column];
        EXPECT_TRUE(CellShows(*screen, static_cast<int>(column) + 1,
                              static_cast<int>(row) + 1, cell.glyph,
                              cell.attr & 0x0F, (cell.attr >> 4) & 0x07))
            << "row " << row + 1 << " column " << column + 1 << " of " << text;
      }
    }
  }
}

TEST(RipScreen, TextWrapsAfterColumn81) {
  const auto screen =
      DrawRipBulletin(std::string(kPreamble) + std::string(80, 'x') + "y\r\nz" +
                      std::string(81, '-') + "w");
  EXPECT_TRUE(CellShows(*screen, 80, 1, 'x', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 81, 1, 'y', 7, 0));
  // 81 glyphs wrap at once: the line end then gives an empty row.
  EXPECT_TRUE(CellShows(*screen, 1, 2, ' ', 0, 0));
  EXPECT_TRUE(CellShows(*screen, 1, 3, 'z', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 81, 3, '-', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 1, 4, '-', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 2, 4, 'w', 7, 0));
  // Nothing is drawn right of the window.
  EXPECT_EQ(screen->Pixel(35 + 81 * 7 + 2, 40), 0);
}

TEST(RipScreen, TextScrollsTheWindowOnly) {
  std::string text = kPreamble;
  for (int line = 0; line < 28; ++line) {
    text += static_cast<char>('A' + line % 26);
    text += "\r\n";
  }
  const auto screen = DrawRipBulletin(text);
  // 28 lines and line ends in 27 rows: two scrolls.
  EXPECT_TRUE(CellShows(*screen, 1, 1, 'C', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 1, 25, 'A', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 1, 26, 'B', 7, 0));
  EXPECT_TRUE(CellShows(*screen, 1, 27, ' ', 0, 0));
  // The frame around the window stays.
  EXPECT_EQ(screen->Pixel(25, 20), 8);
  EXPECT_EQ(screen->Pixel(40, 20), 7);
}

TEST(RipScreen, FormFeedClearsTheWindowInTheBackground) {
  const auto screen = DrawRipBulletin(std::string(kPreamble) + "AAA\r\n|17\fB");
  EXPECT_TRUE(CellShows(*screen, 1, 1, 'B', 7, 1));
  EXPECT_TRUE(CellShows(*screen, 2, 1, ' ', 0, 1));
  EXPECT_TRUE(CellShows(*screen, 81, 27, ' ', 0, 1));
  EXPECT_EQ(screen->Pixel(35 + 81 * 7, 40), 0);  // the panel right of it
  EXPECT_EQ(screen->Pixel(40, 31), 0);           // and above it
}

// The text is one file on one screen: the board's rules and the terminal's
// state run on over line ends and cursor moves, as on the host.
TEST(RipScreen, TheBoardsRulesRunOverTheWholeText) {
  const struct {
    const char* what;
    std::string text;
    int column, row;
    uint8_t glyph;
    int ink, paper;
  } cases[] = {
      // Scheme colour 9 blinks: at the line feed the colour becomes scheme
      // colour 1 (bright white); blink is drawn steady.
      {"blink over a line feed", "^8AB\r\nC", 1, 2, 'C', 15, 0},
      {"blink drawn steady", "^8AB\r\nC", 2, 1, 'B', 12, 0},
      {"a background over %LF", "|17A%LFB", 1, 2, 'B', 15, 0},
      // Once the file has sent ESC, line feeds keep the colours.
      {"ESC on an early line ends the line feed rule",
       "\x1b[0m\r\n|17A\r\n\r\nB", 1, 4, 'B', 7, 1},
      {"0x19 does the same", "\x19\r\n|20A\r\nB", 1, 3, 'B', 7, 4},
      {"a cursor move inside a line passes over cells", "ABCDEFG\r\n\x1b[3CX",
       4, 2, 'X', 7, 0},
      {"the cells passed over keep what they held", "ABCDEFG\r\n\x1b[3CX", 1, 2,
       ' ', 0, 0},
      {"a position saved on one line and restored on the next",
       "\x1b[sAB\r\nCD\x1b[uX", 1, 1, 'X', 7, 0},
      {"TAB to the window's next stop after a backspace", "ABC\bD\tE", 9, 1,
       'E', 7, 0},
      {"%CL clears in the colours of that moment", "A|17%CLB", 2, 1, ' ', 0, 1},
      {"%CL clears the whole window", "A|17%CLB", 81, 27, ' ', 0, 1},
  };
  for (const auto& c : cases) {
    const auto screen = DrawRipBulletin(std::string(kPreamble) + c.text);
    EXPECT_TRUE(CellShows(*screen, c.column, c.row, c.glyph, c.ink, c.paper))
        << c.what;
  }
}

TEST(RipScreen, WhatIsDrawnUnderTheWindowStaysUntilTextReachesIt) {
  // A bar in colour 4 over the top left 16 by 16 pixels, under the whole
  // screen's window of 8 by 8 cells.
  const std::string bar = "!|*|S0104|B00000F0F\r\n";
  const auto screen = DrawRipBulletin(bar + "A\r\n");
  EXPECT_EQ(screen->Pixel(0, 7), 0);   // the cell of "A": its paper
  EXPECT_EQ(screen->Pixel(12, 4), 4);  // beside it, the bar
  EXPECT_EQ(screen->Pixel(4, 12), 4);  // below it
  EXPECT_EQ(screen->Pixel(16, 4), 0);
  // A scroll moves the window's pixels up one text row, the bar with them,
  // and the new row is the background.
  std::string lines = bar + "A";
  for (int i = 0; i < 43; ++i) lines += "\r\n";
  const auto scrolled = DrawRipBulletin(lines);
  EXPECT_EQ(scrolled->Pixel(4, 4), 4);  // row 2 of the bar, now row 1
  EXPECT_EQ(scrolled->Pixel(12, 4), 4);
  EXPECT_EQ(scrolled->Pixel(4, 12), 0);
  EXPECT_EQ(scrolled->Pixel(4, 43 * 8 - 1), 0);
}

}  // namespace
}  // namespace quolvarn
