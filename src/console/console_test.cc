/*
 * Drives the screen model through its public operations and checks cells, cursor, attribute and
 * exit code afterwards. A display that just counts calls, scripted keys and a virtual clock stand
 * in for the devices, so no terminal or real waiting is involved. Most tests share a fixture with
 * the PC's 80 by 25 screen; those that need other keys, another size or a fresh console per step
 * build their own. The break flag lives outside the console, so tests that may set it have to
 * clear it again.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/break_flag.h"
#include "base/program_exit.h"
#include "tests/support/console_text.h"

namespace quolvarn {
namespace {

// Shows nothing and counts what the console asks of it. The row count is a parameter because the
// console's default constructor takes its height from it.
class CountingDisplay final : public Display {
 public:
  explicit CountingDisplay(int rows = 25) : rows_(rows) {}
  int Rows() const override { return rows_; }
  void Show(const Console&) override { ++shows; }
  // Does not forward to Show as the base class does, but raises both counters itself, so that
  // shows stays the total and moving_shows the part of it that belongs to pauses and retraces.
  void ShowMoving(const Console&) override {
    ++shows;
    ++moving_shows;
  }
  void Beep() override { ++beeps; }
  int shows = 0;
  int moving_shows = 0;  // of them, frames of a moving picture
  int beeps = 0;

 private:
  int rows_;
};

// The console keeps references to the three devices and asks the display for its rows while it is
// built, so it must be declared after them. The keys are empty: a ReadKey here would end the run.
struct ConsoleFixture : ::testing::Test {
  CountingDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console{display, keys, clock};

  std::string Row(int row) const { return testing::RowText(console, row); }
  // The flag outlives the console; left set, it would end the next test at its first operation.
  void TearDown() override { ClearBreak(); }
};

TEST_F(ConsoleFixture, StartsBlankInLightGreyOnBlack) {
  EXPECT_EQ(console.rows(), 25);
  EXPECT_EQ(console.text_attr(), 0x07);
  EXPECT_EQ(console.cell(80, 25), (Cell{' ', 0x07}));
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 1);
}

TEST(ConsoleRows, TakesTheTerminalsRowsOnlyWhenMoreThan25) {
  ScriptedKeys keys;
  VirtualClock clock;
  // Each pair is the terminal's rows and the model's: 10 is raised to 25, 40 is taken as it is.
  for (const auto& [terminal, model] :
       {std::pair{10, 25}, std::pair{25, 25}, std::pair{40, 40}}) {
    CountingDisplay display(terminal);
    Console console(display, keys, clock);
    EXPECT_EQ(console.rows(), model) << terminal;
  }
}

struct WriteCase {
  const char* name;
  std::string bytes;
  int start_column;
  int start_row;
  int end_column;
  int end_row;
};

class ConsoleWrite : public ConsoleFixture,
                     public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ConsoleWrite, MovesTheCursor) {
  const WriteCase& c = GetParam();
  console.MoveCursor(c.start_column, c.start_row);
  console.Write(c.bytes);
  EXPECT_EQ(console.cursor_column(), c.end_column) << c.name;
  EXPECT_EQ(console.cursor_row(), c.end_row) << c.name;
}

// The wrap comes with the glyph in column 80, not with the one after it. So 79 dashes leave the
// cursor in column 80 and CR LF moves to row 2, while 80 dashes are already on row 2 and the same
// CR LF goes on to row 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleWrite,
    ::testing::Values(WriteCase{"glyphs advance", "abc", 1, 1, 4, 1},
                      WriteCase{"column 80 wraps at once", "x", 80, 3, 1, 4},
                      WriteCase{"79 then line end stays on the next row",
                                std::string(79, '-') + "\r\n", 1, 1, 1, 2},
                      WriteCase{"80 then line end skips a row",
                                std::string(80, '-') + "\r\n", 1, 1, 1, 3},
                      WriteCase{"CR to column 1", "\r", 40, 7, 1, 7},
                      WriteCase{"LF keeps the column", "\n", 40, 7, 40, 8},
                      WriteCase{"BS one left", "\b", 40, 7, 39, 7},
                      WriteCase{"BS not past column 1", "\b\b", 1, 7, 1, 7},
                      WriteCase{"BEL does not move", "\a", 5, 5, 5, 5},
                      WriteCase{"LF on the last row stays there", "\n", 3, 25,
                                3, 25}),
    [](const auto& info) {
      // GoogleTest takes letters, digits and underscores in a test name, so "BS one left" becomes
      // BS_one_left. Two case names must not turn into the same text.
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(ConsoleFixture, WritesEveryOtherByteAsItsGlyph) {
  // The length is given because the first byte is NUL, at which a plain C string would end. Escape
  // (0x1b) must show as a glyph too, not start a sequence.
  console.Write(std::string("\x00\x01\x1b\x7f\xdb\xff", 6));
  const uint8_t expected[] = {0x00, 0x01, 0x1b, 0x7f, 0xdb, 0xff};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(console.cell(1 + i, 1).glyph, expected[i]) << i;
  }
  EXPECT_EQ(console.cursor_column(), 7);
}

// Glyphs in runs of every length around 4, 8 and 16 and across the row's
// end, each in its own colours, over a screen of other colours: every
// glyph lands in its cell, and no cell beside the run changes.
TEST_F(ConsoleFixture, RunsOfGlyphsFillExactlyTheirCells) {
  // Foreground 10 on background 5, the colours set before each ClearScreen below; the two places
  // must agree.
  constexpr Cell kPaper{' ', 0x5A};
  constexpr int kRow = 10;
  int attr = 0x01;
  // The longest run, 81 glyphs from column 80 of row 10, ends at column 80 of row 11 and leaves
  // the cursor on row 12, so no case scrolls and the cell arithmetic below holds.
  for (int start : {1, 10, 60, 73, 77, 80}) {
    for (int length : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 80, 81}) {
      console.SetTextColor(10);
      console.SetBackgroundColor(5);
      console.ClearScreen();
      // Steps through attribute bytes (1, 8, 43, 218 and so on) without repeating one within these
      // 84 runs, so a run that kept the colours of the one before would show.
      attr = (attr * 5 + 3) & 0xFF;
      // Bit 7 cannot be passed as it is: SetTextColor blinks for a colour above 15. For 218 (0xDA)
      // this gives 26, which sets foreground 10 and blink.
      console.SetTextColor((attr & 0x0F) | (attr & 0x80 ? 16 : 0));
      console.SetBackgroundColor((attr >> 4) & 0x07);
      // Every byte from 14 up, none of which the console acts on.
      std::string glyphs;
      for (int i = 0; i < length; ++i) {
        // The remainder is at most 241, so the bytes lie between 14 and 255. The step of 37 gives
        // neighbours different glyphs, which reveals one that is shifted or written twice.
        glyphs += static_cast<char>(14 + (start + i * 37) % 242);
      }
      console.MoveCursor(start, kRow);
      console.Write(glyphs);
      // Counts cells from 0 along the rows, so a run that wraps is still one unbroken range from
      // first up to, not including, end.
      const int first = (kRow - 1) * Console::kColumns + start - 1;
      const int end = first + length;
      const std::string where =
          std::to_string(length) + " from column " + std::to_string(start);
      for (int at = 0; at < console.rows() * Console::kColumns; ++at) {
        const Cell want = at >= first && at < end
                              ? Cell{static_cast<uint8_t>(glyphs[at - first]),
                                     console.text_attr()}
                              : kPaper;
        const int column = at % Console::kColumns + 1;
        const int row = at / Console::kColumns + 1;
        ASSERT_EQ(console.cell(column, row), want)
            << where << ": cell " << column << "," << row;
      }
      // One glyph from column 80 gives an end of 800, hence column 1 of row 11: the wrap has
      // already happened.
      EXPECT_EQ(console.cursor_column(), end % Console::kColumns + 1) << where;
      EXPECT_EQ(console.cursor_row(), end / Console::kColumns + 1) << where;
    }
  }
}

// Runs cut by the bytes the console acts on, before and after the row's
// end: the glyphs go on from where those bytes leave the cursor.
TEST_F(ConsoleFixture, RunsGoOnWhereTheActingBytesLeaveTheCursor) {
  // In the first case a to k fill columns 70 to 80 and wrap, "lmn" stands on row 11, and CR LF
  // leads to row 12. In the second, BS steps back from column 28 to 27 without erasing, and the 9
  // then replaces the 8.
  const struct {
    const char* name;
    int column;
    std::string bytes;
    std::vector<std::string> rows;  // rows 10 on, from column 1
    int end_column;
    int end_row;
  } cases[] = {
      {"CR LF after the wrap",
       70,
       "abcdefghijklmn\r\nopq",
       {std::string(69, ' ') + "abcdefghijk", "lmn", "opq"},
       4,
       12},
      {"BS over the last glyph",
       20,
       "12345678\b9",
       {std::string(19, ' ') + "12345679"},
       28,
       10},
      {"LF keeps the column",
       3,
       "abcdefghi\njklmnopqrst",
       {"  abcdefghi", std::string(11, ' ') + "jklmnopqrst"},
       23,
       11},
      {"bytes below 14 that show",
       5,
       std::string("\0\1\2\3\4\5\6\t\v\f\x0e", 11),
       {"    " + std::string("\0\1\2\3\4\5\6\t\v\f\x0e", 11)},
       16,
       10},
  };
  for (const auto& c : cases) {
    console.ClearScreen();
    console.MoveCursor(c.column, 10);
    console.Write(c.bytes);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const std::string row = Row(10 + static_cast<int>(i));
      EXPECT_EQ(row.substr(0, c.rows[i].size()), c.rows[i]) << c.name;
      // The rest of the row must be blank, so stray glyphs after the expected text fail as well.
      EXPECT_EQ(row.find_first_not_of(' ', c.rows[i].size()), std::string::npos)
          << c.name;
    }
    EXPECT_EQ(console.cursor_column(), c.end_column) << c.name;
    EXPECT_EQ(console.cursor_row(), c.end_row) << c.name;
  }
}

TEST_F(ConsoleFixture, BelSoundsAndLeavesNoGlyph) {
  console.Write("a\ab");
  EXPECT_EQ(display.beeps, 1);
  EXPECT_EQ(Row(1).substr(0, 3), "ab ");
}

TEST_F(ConsoleFixture,
       LineFeedOnTheLastRowScrollsWithABlankRowInTheCurrentColours) {
  console.MoveCursor(1, 1);
  console.Write("top");
  console.MoveCursor(1, 25);
  console.Write("bottom");
  console.SetTextColor(14);
  console.SetBackgroundColor(1);
  console.Write("\r\n");
  EXPECT_EQ(Row(1).substr(0, 3), "   ");  // "top" scrolled away
  EXPECT_EQ(Row(24).substr(0, 6), "bottom");
  // 0x1E is background 1 and foreground 14: the new row takes the colours current at the scroll,
  // not those of the text above it.
  EXPECT_EQ(console.cell(1, 25), (Cell{' ', 0x1E}));
  EXPECT_EQ(console.cursor_row(), 25);
}

TEST_F(ConsoleFixture, WrapOnTheLastRowScrolls) {
  console.MoveCursor(80, 25);
  console.Write("x");
  // The glyph is put in row 25 first and the wrap then scrolls, which carries it up to row 24.
  EXPECT_EQ(console.cell(80, 24).glyph, 'x');
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 25);
}

// A screen of its own size, whatever the display's rows: a RIPscrip
// terminal's text window of 81 by 27 cells wraps, scrolls, blanks and
// clears at its own edges.
TEST(ConsoleSize, AScreenOfItsOwnSizeWrapsScrollsAndClearsAtItsEdges) {
  // 40 rows, unlike the 27 asked for below, to show that the given size wins over the display's.
  CountingDisplay display(40);
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock, 81, 27);
  EXPECT_EQ(console.columns(), 81);
  EXPECT_EQ(console.rows(), 27);
  // Rows follow each other 81 cells apart.
  console.Write(std::string(80, '-') + "x");
  EXPECT_EQ(console.cell(81, 1).glyph, 'x');
  EXPECT_EQ(console.cursor_column(), 1);  // wrapped at once after 81
  EXPECT_EQ(console.cursor_row(), 2);
  console.Write("y");
  EXPECT_EQ(console.cell(1, 2).glyph, 'y');
  // Row 2 must begin in the cell right after column 81; a stride of 80 would break this.
  EXPECT_EQ(&console.cell(1, 2), &console.cell(81, 1) + 1);

  console.MoveCursor(82, 27);  // off the screen: ignored
  EXPECT_EQ(console.cursor_row(), 2);
  console.MoveCursor(81, 28);
  EXPECT_EQ(console.cursor_row(), 2);
  // A wrap on the last row scrolls, the new row in the current colours.
  console.MoveCursor(81, 27);
  console.SetBackgroundColor(1);
  console.Write("z");
  EXPECT_EQ(console.cell(81, 26).glyph, 'z');
  EXPECT_EQ(console.cell(1, 1).glyph, 'y');  // row 1 scrolled away
  EXPECT_EQ(console.cell(81, 27), (Cell{' ', 0x17}));
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 27);
  // A line feed there scrolls again.
  console.Write("w\n");
  EXPECT_EQ(console.cell(1, 26).glyph, 'w');
  EXPECT_EQ(console.cell(81, 25).glyph, 'z');

  // Just columns 80 and 81 may be blanked. The next cell in memory is column 1 of row 26, so a
  // count not cut at the row's end would wipe out the 'w' checked below.
  console.BlankCells(80, 25, 10);  // within the row, to column 81
  EXPECT_EQ(console.cell(81, 25), (Cell{' ', 0x17}));
  EXPECT_EQ(console.cell(1, 26).glyph, 'w');
  console.ClearScreen();
  EXPECT_EQ(console.cell(81, 27), (Cell{' ', 0x17}));
  EXPECT_EQ(console.cell(1, 26), (Cell{' ', 0x17}));
}

TEST_F(ConsoleFixture, MovesOffTheScreenAreIgnored) {
  console.MoveCursor(10, 5);
  for (const auto& [column, row] :
       {std::pair{0, 5}, std::pair{81, 5}, std::pair{10, 0}, std::pair{10, 26},
        std::pair{-1, -1}}) {
    console.MoveCursor(column, row);
    EXPECT_EQ(console.cursor_column(), 10) << column << "," << row;
    EXPECT_EQ(console.cursor_row(), 5) << column << "," << row;
  }
  console.MoveCursor(80, 25);
  EXPECT_EQ(console.cursor_column(), 80);
}

TEST_F(ConsoleFixture, ColourRules) {
  struct {
    int text;
    int background;
    uint8_t attr;
  } cases[] = {
      {0, 0, 0x00},  {15, 0, 0x0F}, {12, 1, 0x1C}, {16, 0, 0x80}, {28, 0, 0x8C},
      {31, 7, 0xFF}, {4, 8, 0x04},  {14, 9, 0x1E}, {7, 15, 0x77},
  };
  // The console is not reset between cases. The two setters together replace the whole attribute
  // byte, so nothing carries over: 28 on 0 gives 12 with the blink bit, 0x8C, and a background of
  // 9 counts as 1.
  for (const auto& c : cases) {
    console.SetTextColor(c.text);
    console.SetBackgroundColor(c.background);
    EXPECT_EQ(console.text_attr(), c.attr) << c.text << " on " << c.background;
  }
  // The background keeps the blink; a colour of 15 or less turns it off.
  console.SetTextColor(28);
  console.SetBackgroundColor(2);
  EXPECT_EQ(console.text_attr(), 0xAC);
  console.SetTextColor(5);
  EXPECT_EQ(console.text_attr(), 0x25);
}

TEST_F(ConsoleFixture, ClearFillsWithTheCurrentColours) {
  console.Write("text");
  console.SetTextColor(4);
  console.SetBackgroundColor(2);
  console.ClearScreen();
  EXPECT_EQ(console.cell(1, 1), (Cell{' ', 0x24}));
  EXPECT_EQ(console.cell(80, 25), (Cell{' ', 0x24}));
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 1);
}

TEST_F(ConsoleFixture, ResetTextModeRestoresPaletteColoursAndScreen) {
  console.SetTextColor(12);
  console.SetBackgroundColor(3);
  console.Write("text");
  // Entry 7 is changed first, so that finding its standard value afterwards proves the reset.
  console.dac().set_entry(7, {1, 2, 3});
  console.ResetTextMode(3);
  EXPECT_EQ(console.dac().entry(7), (Rgb6{42, 42, 42}));
  EXPECT_EQ(console.text_attr(), 0x07);
  EXPECT_EQ(console.cell(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(console.cursor_row(), 1);
}

TEST_F(ConsoleFixture, PauseShowsTheModelThenWaits) {
  console.Pause(40);
  EXPECT_EQ(display.shows, 1);
  EXPECT_EQ(display.moving_shows, 1);  // a pause is a step of a picture
  // One sleep, since the virtual clock has reached the deadline after it; 40 milliseconds are
  // 40000 microseconds.
  ASSERT_EQ(clock.sleeps().size(), 1u);
  EXPECT_EQ(clock.sleeps()[0], 40000);
}

TEST(ConsoleKeys, ScanCodesArriveAsZeroThenTheCode) {
  CountingDisplay display;
  ScriptedKeys keys({{KeyRead::Kind::kCode, 'a'},
                     {KeyRead::Kind::kScan, 75},
                     {KeyRead::Kind::kCode, 13}});
  VirtualClock clock;
  Console console(display, keys, clock);
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 75);
  EXPECT_EQ(console.ReadKey(), 13);
  // Four calls but three reads: the console holds the scan code back after returning 0 and hands
  // it out on the next call without asking the key source.
  EXPECT_EQ(keys.reads(), 3);
}

TEST(ConsoleKeys, AnInterruptedWaitShowsTheModelAgain) {
  // The terminal may have changed size while the program waited: the
  // display looks again, and the wait goes on.
  CountingDisplay display;
  ScriptedKeys keys({{KeyRead::Kind::kInterrupted, 0},
                     {KeyRead::Kind::kInterrupted, 0},
                     {KeyRead::Kind::kCode, 'a'}});
  VirtualClock clock;
  Console console(display, keys, clock);
  EXPECT_EQ(console.ReadKey(), 'a');
  // One showing before the wait and one after each of the two interruptions.
  EXPECT_EQ(display.shows, 3);
  EXPECT_EQ(display.moving_shows, 0);
}

TEST(ConsoleKeys, EndOfInputEndsLikeCtrlBreak) {
  CountingDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  console.MoveCursor(5, 3);
  try {
    console.ReadKey();
    FAIL() << "ReadKey returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
    EXPECT_EQ(exit.message, "");
  }
  // "^C" is written at the cursor like other text, and its line end moves to column 1 of the next
  // row.
  EXPECT_EQ(console.cell(5, 3).glyph, '^');
  EXPECT_EQ(console.cell(6, 3).glyph, 'C');
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 4);
}

TEST(ConsoleBreak, HonouredAtTheNextOperation) {
  struct Step {
    const char* name;
    void (*operation)(Console&);
  } steps[] = {
      {"write", [](Console& c) { c.Write("x"); }},
      {"clear", [](Console& c) { c.ClearScreen(); }},
      {"move", [](Console& c) { c.MoveCursor(2, 2); }},
      {"colour", [](Console& c) { c.SetTextColor(3); }},
      {"pause", [](Console& c) { c.Pause(10); }},
      {"key", [](Console& c) { c.ReadKey(); }},
      {"refresh", [](Console& c) { c.Refresh(); }},
      {"moving refresh", [](Console& c) { c.RefreshMoving(); }},
  };
  for (const Step& step : steps) {
    CountingDisplay display;
    // A key is ready, so a ReadKey that missed the break would return it and leave the code at -1,
    // and the count of reads would no longer be 0.
    ScriptedKeys keys = ScriptedKeys::FromBytes("k");
    VirtualClock clock;
    Console console(display, keys, clock);
    RequestBreak();
    int code = -1;
    try {
      step.operation(console);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    // The console leaves the flag set after honouring it, and there is no fixture to clear it.
    // Without this the next step would begin with an old request.
    ClearBreak();
    EXPECT_EQ(code, 255) << step.name;
    // The "^C" stands at 1,1 because the break is checked before the operation does its work: the
    // move to 2,2, for one, never takes place.
    EXPECT_EQ(console.cell(1, 1).glyph, '^') << step.name;
    EXPECT_EQ(keys.reads(), 0) << step.name;
  }
}

}  // namespace
}  // namespace quolvarn
