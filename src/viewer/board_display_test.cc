#include "viewer/board_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "console/console.h"
#include "tests/support/console_text.h"
#include "tests/support/small_bulletins.h"
#include "viewer/pause_prompt.h"

namespace quolvarn {
namespace {

using testing::TrimmedRowText;

// A console of its own with keys given in advance.
struct Screen {
  explicit Screen(std::string_view key_bytes = {})
      : keys(ScriptedKeys::FromBytes(key_bytes)) {}
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  // Declared last because it is built from the three members above; they are constructed before it
  // and destroyed after it.
  Console console{display, keys, clock};
};

// Takes every row that leaves the screen, and notes each clear and pause
// (with the cursor's column and row).
class Recorder final : public BoardOutput {
 public:
  bool KeepsRows() const override { return true; }
  void TakeRow(const Console& console, int row) override {
    events.push_back(TrimmedRowText(console, row));
  }
  void Cleared(const Console&) override { events.push_back("<clear>"); }
  bool Pause(Console& console) override {
    events.push_back("<pause at " + std::to_string(console.cursor_column()) +
                     "," + std::to_string(console.cursor_row()) + ">");
    return true;
  }
  std::vector<std::string> events;
};

// What each rule's bulletin shows on the model: the rows from the top
// (without trailing blanks), cells' colours, and where the cursor stands.
struct CellAttr {
  int column;
  int row;
  uint8_t attr;
};

struct RuleCase {
  std::string name;  // of a bulletin in RuleBulletins()
  std::vector<std::string> rows = {};
  std::vector<CellAttr> attrs = {};
  int cursor_column = 0;  // 0: not checked
  int cursor_row = 0;
};

std::string RuleText(const std::string& name) {
  for (const testing::Bulletin& bulletin : testing::RuleBulletins()) {
    if (bulletin.name == name) return bulletin.text;
  }
  ADD_FAILURE() << "no rule bulletin " << name;
  return {};
}

TEST(BoardDisplay, EachRuleOfTheBoardOnTheModel) {
  const std::string a254(254, 'a');
  const RuleCase cases[] = {
      // Foreground with background and blink kept; background with the
      // foreground kept and blink off.
      {"pipe colours",
       {"abcd"},
       {{1, 1, 0x8C}, {2, 1, 0x82}, {3, 1, 0x12}, {4, 1, 0x13}}},
      {"pipe codes 24 to 99", {"abc|5x"}, {{1, 1, 0x0C}, {5, 1, 0x0C}}},
      {"bars without a code", {"|x|1|x|"}, {{1, 1, 0x07}, {7, 1, 0x07}}},
      {"caret scheme colours",
       {"abcdefghij^x"},
       {{1, 1, 15},
        {2, 1, 3},
        {3, 1, 13},
        {4, 1, 11},
        {5, 1, 9},
        {6, 1, 14},
        {7, 1, 31},
        {8, 1, 12},
        {9, 1, 140},
        {10, 1, 10},
        {11, 1, 10}}},
      // 201 is past the scheme: 0x13 shows its glyph, 201 too.
      {"0x13 scheme colours",
       {"abc\x13\xC9"
        "d"},
       {{1, 1, 31}, {2, 1, 15}, {3, 1, 7}, {4, 1, 7}, {6, 1, 7}}},
      {"clear in any case", {"new", ""}, {{80, 25, 0x17}}, 4, 1},
      {"pause in any case", {"ab"}, {}, 3, 1},
      // CR LF, and the line feed's colour rule with it.
      {"line feed code", {"a", "bc", "d"}, {{2, 2, 0x17}, {1, 3, 0x0F}}},
      {"abort and pause off", {"abc"}},
      // Lower case is not a caller code: the "%" stands.
      {"caller data", {"[][][][%un]"}},
      {"padded caller data", {"[     ][   ][    ][{5]"}},
      {"%D and another", {"DXDz"}},
      {"other percents", {"100% %XY %"}},
      // A background or blink ends at the line feed in scheme colour 1;
      // a foreground on black goes on.
      {"line feed under a background",
       {"blue", "blink", "red", "x"},
       {{1, 1, 0x17}, {80, 1, 0x07}, {1, 2, 0x8C}, {1, 3, 0x0C}, {1, 4, 0x0C}}},
      {"escape ends the line feed rule", {"a", "b"}, {{1, 2, 0x17}}},
      {"0x16 ends the line feed rule",
       {"\x16"
        "a",
        "b"},
       {{1, 2, 0x17}}},
      // Five blanks at either end of a piece, a tab stop inside one.
      {"tab at the ends of a piece", {"     ab c", "", "d"}, {}, 7, 3},
      {"tab stops",
       {std::string(75, 'x') + "    b", "", "ab      c"},
       {{80, 1, 0x07}}},
      // A space and a backspace over the c.
      {"delay code", {"ab"}, {}, 3, 1},
      {"0x1D at the end of a piece",
       {"a\x1D"
        "b\x1D",
        "c"},
       {},
       2,
       2},
      {"SUB ends the file", {"ab", ""}, {}, 3, 1},
      // The bar is the last byte of the first piece: no code.
      {"pieces of 255 bytes",
       {a254.substr(0, 80), a254.substr(80, 80), a254.substr(160, 80),
        a254.substr(240) + "|15x", "y"},
       {{1, 4, 0x07}, {15, 4, 0x07}, {1, 5, 0x0F}}},
      {"form feed", {"new", ""}, {}, 4, 1},
      {"ANSI colours",
       {"RNBVD"},
       {{1, 1, 0x0C}, {2, 1, 0x07}, {3, 1, 0x97}, {4, 1, 0x71}, {5, 1, 0x07}}},
      {"ANSI cursor and erase", {"Wbc", "     Y  ZE", "    X"}, {}, 11, 2},
      {"ANSI clear", {"new\x1bx"}, {}, 6, 1},
      {"page of 30 lines", {"p7", "p8"}, {}, 1, 25},
      {"end resets the colours", {"x"}, {{1, 1, 0x4C}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    // Whatever the colours were, the file starts in colour 7.
    screen.console.SetTextColor(28);
    BoardOutput output;
    EXPECT_TRUE(ShowBoardText(screen.console, RuleText(c.name), output));
    for (size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(TrimmedRowText(screen.console, static_cast<int>(row) + 1),
                c.rows[row])
          << "row " << row + 1;
    }
    for (const CellAttr& cell : c.attrs) {
      EXPECT_EQ(int{screen.console.cell(cell.column, cell.row).attr},
                int{cell.attr})
          << "column " << cell.column << " row " << cell.row;
    }
    if (c.cursor_column != 0) {
      EXPECT_EQ(screen.console.cursor_column(), c.cursor_column);
      EXPECT_EQ(screen.console.cursor_row(), c.cursor_row);
    }
    // The end of the file sets colour 7.
    EXPECT_EQ(screen.console.text_attr(), 0x07);
  }
}

TEST(BoardDisplay, ClearsPausesAndPagesReachTheOutput) {
  std::string lines;
  for (int i = 1; i <= 50; ++i) lines += "p" + std::to_string(i) + "\r\n";
  // The first n lines.
  auto first = [&lines](int n) {
    return lines.substr(0, lines.find("p" + std::to_string(n + 1) + "\r"));
  };
  // `before`, the rows p`from` to p`to`, `after`.
  auto rows = [](int from, int to, std::vector<std::string> before = {},
                 const std::vector<std::string>& after = {}) {
    for (int i = from; i <= to; ++i) before.push_back("p" + std::to_string(i));
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  struct Case {
    std::string text;
    std::vector<std::string> events;
  } cases[] = {
      {"a%cLb%Pac", {"a", "<clear>", "<pause at 2,1>", "bc"}},
      {"a\x0C"
       "b\x1b[2Jc",
       {"a", "<clear>", "b", "<clear>", "c"}},
      // After 24 line feeds since the start, the last clear or pause; the
      // rows leave the screen later, as the 25th line feed scrolls.
      {first(24) + "x", rows(1, 24, {"<pause at 1,25>"}, {"x"})},
      // ... and again after 24 more, once 24 rows have scrolled away.
      {first(48),
       rows(25, 48, rows(1, 24, {"<pause at 1,25>"}, {"<pause at 1,25>"}))},
      {"a\r\n%CL" + first(29),
       rows(1, 29, {"a", "<clear>", "<pause at 1,25>"})},
      {"%PA" + first(25), rows(1, 25, {"<pause at 1,1>", "<pause at 1,25>"})},
      // Once the file sent ESC or 0x19, no page pause.
      {"\x1b[m" + first(29), rows(1, 29)},
      {"\x19" + first(29), rows(2, 29, {"\x19p1"})},
  };
  for (const Case& c : cases) {
    Screen screen;
    Recorder recorder;
    ShowBoardText(screen.console, c.text, recorder);
    TakeRowsOnScreen(screen.console, recorder);
    EXPECT_EQ(recorder.events, c.events) << c.text;
  }
}

TEST(BoardDisplay, ClearsAreCountedForThePictures) {
  EXPECT_EQ(ClearsIn("no clear | % ^"), 0);
  EXPECT_EQ(ClearsIn("%CL%cl\x0C\x1b[2J\x1b[J%C"), 4);
  // Not clears: SUB ended the file, 0x13 took the "%", a piece ended.
  EXPECT_EQ(ClearsIn("\x1A%CL"), 0);
  EXPECT_EQ(ClearsIn("\x13%CL"), 0);
  EXPECT_EQ(ClearsIn(std::string(253, 'a') + "%CL"), 0);
}

TEST(BoardDisplay, LineEndsWrappingAndScrolling) {
  Screen screen;
  BoardOutput output;
  // 85 glyphs wrap after column 80; CR LF and BS act as on the console.
  ShowBoardText(screen.console, std::string(85, 'a') + "\r\nab\bc\rX\nY",
                output);
  // In the text above, 80 glyphs fill row 1 and 5 go to row 2. On row 3 BS lets "c" replace "b",
  // and CR lets "X" replace "a". The last LF has no CR, so "Y" lands in column 2 of row 4.
  EXPECT_EQ(TrimmedRowText(screen.console, 1), std::string(80, 'a'));
  EXPECT_EQ(TrimmedRowText(screen.console, 2), "aaaaa");
  EXPECT_EQ(TrimmedRowText(screen.console, 3), "Xc");
  EXPECT_EQ(TrimmedRowText(screen.console, 4), " Y");

  // 30 lines and the row after them on 25 rows: six scroll away.
  Screen tall;
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  ShowBoardText(tall.console, lines, output);
  EXPECT_EQ(TrimmedRowText(tall.console, 1), "line 7");
  EXPECT_EQ(TrimmedRowText(tall.console, 24), "line 30");
  EXPECT_EQ(TrimmedRowText(tall.console, 25), "");
}

// On a console of another width (a RIPscrip terminal's text window, 81 by
// 27), the terminal's moves, tabs and erases reach its last column and row.
TEST(BoardDisplay, TheTerminalWorksToTheConsolesOwnEdges) {
  struct Case {
    const char* what;
    std::string text;
    int column, row;  // of the cell
    Cell cell;
  } cases[] = {
      {"TAB to the last column", std::string(77, 'x') + "\tc", 81, 1, {'c', 7}},
      {"moved right to the last column", "\x1b[99CZ", 81, 1, {'Z', 7}},
      {"moved to the last row, then a wrap there scrolls",
       "\x1b[99;99HQ",
       81,
       26,
       {'Q', 7}},
      {"a line erased to the last column",
       "\x1b[1;81HX\x1b[1;1H\x1b[K",
       81,
       1,
       {' ', 7}},
      {"the screen erased below to the last row",
       "\x1b[27;81HX\x1b[1;1H|17\x1b[J",
       81,
       26,
       {' ', 0x17}},
      {"a clear fills every cell", "|17%CL", 81, 27, {' ', 0x17}},
  };
  for (const Case& c : cases) {
    HeadlessDisplay display;
    ScriptedKeys keys;
    VirtualClock clock;
    Console console(display, keys, clock, 81, 27);
    BoardOutput output;
    ShowBoardText(console, c.text, output);
    EXPECT_EQ(console.cell(c.column, c.row), c.cell) << c.what;
  }
}

TEST(BoardDisplay, OutputsThatKeepRowsGetEveryRowOnce) {
  struct Case {
    std::string text;
    std::vector<std::string> events;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"%CLa%CL%CLb", {"<clear>", "a", "<clear>", "<clear>", "b"}},
      {"a%PAb\r\n", {"<pause at 2,1>", "ab"}},
      {"a\r", {"a"}},
      {std::string(80, 'w'), {std::string(80, 'w')}},
  };
  for (const Case& c : cases) {
    Screen screen;
    Recorder recorder;
    ShowBoardText(screen.console, c.text, recorder);
    TakeRowsOnScreen(screen.console, recorder);
    EXPECT_EQ(recorder.events, c.events) << c.text;
  }
}

TEST(BoardDisplay, RowsScrolledOffTheTopAreTakenBeforeTheyGo) {
  // Line feeds on the last row, wraps on the last row, and both in pieces
  // between colour codes.
  for (const std::string& end :
       {std::string("\r\n"), std::string("|12\r|03\n")}) {
    Screen screen;
    Recorder recorder;
    std::string text;
    // The page pause after the 24th line feed.
    std::vector<std::string> expected = {"<pause at 1,25>"};
    for (int i = 0; i < 40; ++i) {
      text += "row " + std::to_string(i) + end;
      expected.push_back("row " + std::to_string(i));
    }
    text += std::string(170, 'z');
    expected.push_back(std::string(80, 'z'));
    expected.push_back(std::string(80, 'z'));
    expected.push_back(std::string(10, 'z'));
    ShowBoardText(screen.console, text, recorder);
    TakeRowsOnScreen(screen.console, recorder);
    EXPECT_EQ(recorder.events, expected);
  }
}

TEST(BoardDisplay, PauseWaitsForAKeyAndLeavesThePictureAsItWas) {
  struct Case {
    std::string keys;
    bool goes_on;
    std::string row;  // "under", written over from column 1
  } cases[] = {
      {" ", true, "abder"},  {"\r", true, "abder"}, {"x", true, "abder"},
      {"q", false, "ander"}, {"Q", false, "ander"}, {"\x1b", false, "ander"},
  };
  for (const Case& c : cases) {
    Screen screen(c.keys);
    TerminalBoardOutput output(/*wait_at_pauses=*/true);
    ShowBoardText(screen.console, "|14|17under\r", output);
    EXPECT_EQ(ShowBoardText(screen.console, "|10a%PAb", output), c.goes_on)
        << c.keys;
    EXPECT_EQ(screen.keys.reads(), 1) << c.keys;
    // The prompt is gone, the cells under it are back in their colours.
    EXPECT_EQ(TrimmedRowText(screen.console, 1), c.row) << c.keys;
    EXPECT_EQ(screen.console.cell(5, 1).attr, 0x1E) << c.keys;
    // The text after the pause in the colours before it.
    if (c.goes_on) {
      EXPECT_EQ(screen.console.cell(2, 1).attr, 0x0A) << c.keys;
    }
  }
}

// The key is a scan code and not a character, and the showing must go on as it does for a letter.
TEST(BoardDisplay, PausePromptStaysOnItsRowAndArrowKeysGoOn) {
  Screen screen;
  screen.keys.Add({KeyRead::Kind::kScan, 72});  // Up
  TerminalBoardOutput output(/*wait_at_pauses=*/true);
  // At column 70 the prompt is cut to the ten columns before column 80.
  std::string text = std::string(69, '.');
  text += "%PA";
  EXPECT_TRUE(ShowBoardText(screen.console, text + "!", output));
  // The "!" in column 70 shows that the cursor returned to where the pause began; the empty row 2
  // shows that the prompt did not wrap.
  EXPECT_EQ(TrimmedRowText(screen.console, 1), std::string(69, '.') + "!");
  EXPECT_EQ(TrimmedRowText(screen.console, 2), "");
}

TEST(BoardDisplay, PromptIsShownWhileTheKeyIsAwaited) {
  // Looks at the screen from inside ReadKey, the one moment when the prompt is up; once
  // ShowBoardText returns, it is gone.
  class PromptReader final : public KeySource {
   public:
    // The console needs its key source when it is built, and this source needs the console. It
    // therefore keeps a reference to the caller's pointer, which is set after both exist and must
    // be set before the first key is read.
    explicit PromptReader(const Console*& console) : console_(console) {}
    KeyRead ReadKey() override {
      seen = TrimmedRowText(*console_, 1);
      return {KeyRead::Kind::kCode, ' '};
    }
    std::string seen;

   private:
    const Console*& console_;
  };
  const Console* console_seen = nullptr;
  PromptReader keys(console_seen);
  HeadlessDisplay display;
  VirtualClock clock;
  Console console(display, keys, clock);
  console_seen = &console;
  TerminalBoardOutput output(/*wait_at_pauses=*/true);
  ShowBoardText(console, "Hi %PA", output);
  EXPECT_EQ(keys.seen, "Hi " + std::string(kPausePrompt));
  // Column 4 is the first cell the prompt covered; by now it has its former colours again.
  EXPECT_EQ(console.cell(4, 1).attr, 0x07);
}

TEST(BoardDisplay, PausesAreSkippedWhenNotWaiting) {
  Screen screen;
  TerminalBoardOutput output(/*wait_at_pauses=*/false);
  EXPECT_TRUE(ShowBoardText(screen.console, "a%PAb%PAc", output));
  EXPECT_EQ(TrimmedRowText(screen.console, 1), "abc");
  // No keys were scripted: without waiting, a pause must not even ask for one.
  EXPECT_EQ(screen.keys.reads(), 0);
}

// %DE waits 800 ms on the terminal, through the program's clock, each time
// after its space and backspace are shown; with pauses off it does not wait.
TEST(BoardDisplay, DelayCodeWaitsOnTheTerminalUnlessPausesAreOff) {
  class ShownAtSleep final : public Clock {
   public:
    explicit ShownAtSleep(const Console*& console) : console_(console) {}
    int64_t NowMicros() override { return clock.NowMicros(); }
    void SleepUntilMicros(int64_t deadline) override {
      shown.push_back(TrimmedRowText(*console_, 1) + "@" +
                      std::to_string(console_->cursor_column()));
      clock.SleepUntilMicros(deadline);
    }
    VirtualClock clock;
    std::vector<std::string> shown;

   private:
    const Console*& console_;
  };
  const struct Case {
    std::string text;
    bool waits;
    std::vector<std::string> shown_at_sleeps;
  } cases[] = {
      {"ab%DEc", true, {"ab@3"}},
      {"x%DE%DE|14%DE!", true, {"x@2", "x@2", "x@2"}},
      {"abc\b%DE", true, {"ab@3"}},
      {"ab%DEc%DE", false, {}},
      {"no delay %D %de %DX", true, {}},
  };
  for (const Case& c : cases) {
    const Console* console_seen = nullptr;
    ShownAtSleep clock(console_seen);
    HeadlessDisplay display;
    ScriptedKeys keys;
    Console console(display, keys, clock);
    console_seen = &console;
    TerminalBoardOutput output(c.waits);
    EXPECT_TRUE(ShowBoardText(console, c.text, output)) << c.text;
    EXPECT_EQ(clock.shown, c.shown_at_sleeps) << c.text;
    EXPECT_EQ(clock.clock.sleeps(),
              std::vector<int64_t>(c.shown_at_sleeps.size(),
                                   int64_t{kDelayMilliseconds} * 1000))
        << c.text;
  }
}

// Lines are judged by their first two bytes, and pipe codes in the others pass through for
// ShowBoardText to act on. "!|only" has no line end, so the line runs to the end of the text and
// nothing is left.
TEST(BoardDisplay, RipCommandLinesAreLeftOut) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"!|*|1K\r\n!|#|#|#\r\n|07Hello\r\n", "|07Hello\r\n"},
      {"text\r\n!|c04\r\nmore", "text\r\nmore"},
      {"!|only", ""},
      // Only lines that begin with "!|": the others stay as they are.
      {" !|x\r\n!x\r\n|!\r\n", " !|x\r\n!x\r\n|!\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutRipCommands(c.text), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace quolvarn
