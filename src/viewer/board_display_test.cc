/*
 * Plays short bulletins through ShowBoardText onto a console without a real screen, then checks
 * the cells, the colours, the cursor and the return value. Screen gives a test its own console
 * with scripted keys, and Recorder writes the rows, clears and pauses it is told of into one list,
 * so that their order can be compared too. The tests on kept rows call TakeRowsOnScreen after
 * ShowBoardText, because the rows still on the screen at the end are handed over by that second
 * call. The pause tests use TerminalBoardOutput instead, which reads a key and puts back what its
 * prompt covered.
 */
#include "viewer/board_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "console/console.h"
#include "tests/support/console_text.h"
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

// Takes every row that leaves the screen, and notes each %CL and %PA.
class Recorder final : public BoardOutput {
 public:
  // ShowBoardText watches for scrolls, and takes the rows before a %CL, only for an output that
  // answers true here.
  bool KeepsRows() const override { return true; }
  void TakeRow(const Console& console, int row) override {
    // The text is copied at once: after this call the console scrolls or clears the row.
    events.push_back(TrimmedRowText(console, row));
  }
  void Cleared(const Console&) override { events.push_back("<clear>"); }
  bool Pause(Console&) override {
    events.push_back("<pause>");
    return true;
  }
  std::vector<std::string> events;
};

// A colour code changes only what is written after it. "|14|20x" gives foreground 14 (0x0E) and
// background 20 - 16 = 4, so 0x4E. In "||12x" the first bar has no digits behind it and is written
// in 0x07; the second begins |12, so the console ends at 0x0C while column 1 keeps 0x07.
TEST(BoardDisplay, ColourCodesAndLiteralText) {
  struct Case {
    std::string text;
    std::string shown;   // row 1
    uint8_t first_attr;  // of column 1
    uint8_t attr_after;  // the console's colours at the end
  } cases[] = {
      {"|00x", "x", 0x00, 0x00},
      {"|07x", "x", 0x07, 0x07},
      {"|09x", "x", 0x09, 0x09},
      {"|15x", "x", 0x0F, 0x0F},
      {"|16x", "x", 0x07, 0x07},
      {"|17x", "x", 0x17, 0x17},
      {"|23x", "x", 0x77, 0x77},
      {"|14|20x", "x", 0x4E, 0x4E},
      // Background first, then a foreground: both stay.
      {"|21|10x", "x", 0x5A, 0x5A},
      // Not a code: shown as it stands, colours unchanged.
      {"|24x", "|24x", 0x07, 0x07},
      {"|99x", "|99x", 0x07, 0x07},
      {"|1x", "|1x", 0x07, 0x07},
      {"|x", "|x", 0x07, 0x07},
      {"||12x", "|x", 0x07, 0x0C},
      {"|", "|", 0x07, 0x07},
      {"|0", "|0", 0x07, 0x07},
      {"|-1x", "|-1x", 0x07, 0x07},
      {"%", "%", 0x07, 0x07},
      {"%C", "%C", 0x07, 0x07},
      {"%cl%pa", "%cl%pa", 0x07, 0x07},
      {"%CX%PB", "%CX%PB", 0x07, 0x07},
      {"100% sure", "100% sure", 0x07, 0x07},
      {"%%PA!", "%!", 0x07, 0x07},
      // Every other byte is a glyph: CP437 box and control symbols.
      {"\xDA\xC4\x01\x1B\x7F", "\xDA\xC4\x01\x1B\x7F", 0x07, 0x07},
  };
  for (const Case& c : cases) {
    // A new console for each case, since colours set by one text would stay for the next.
    Screen screen;
    BoardOutput output;
    EXPECT_TRUE(ShowBoardText(screen.console, c.text, output)) << c.text;
    EXPECT_EQ(TrimmedRowText(screen.console, 1), c.shown) << c.text;
    EXPECT_EQ(screen.console.cell(1, 1).attr, c.first_attr) << c.text;
    EXPECT_EQ(screen.console.text_attr(), c.attr_after) << c.text;
  }
}

// |17 comes before %CL, so the clear fills the screen with grey on blue, 0x17.
TEST(BoardDisplay, ClearScreenBlanksInTheCurrentColours) {
  Screen screen;
  BoardOutput output;
  ShowBoardText(screen.console, "old text\r\nmore|17%CLnew", output);
  EXPECT_EQ(TrimmedRowText(screen.console, 1), "new");
  EXPECT_EQ(TrimmedRowText(screen.console, 2), "");
  // No text reaches this corner, so its colours can only come from the clear.
  EXPECT_EQ(screen.console.cell(80, 25).attr, 0x17);
  EXPECT_EQ(screen.console.cursor_column(), 4);
  EXPECT_EQ(screen.console.cursor_row(), 1);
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

// In "a\r" the cursor is back in column 1, so its row is found only by the search for rows that
// show something. After 80 glyphs the cursor stands at the start of row 2, and no empty row may
// follow the full one. A %CL on an untouched screen gives "<clear>" without a row.
TEST(BoardDisplay, OutputsThatKeepRowsGetEveryRowOnce) {
  struct Case {
    std::string text;
    std::vector<std::string> events;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"%CLa%CL%CLb", {"<clear>", "a", "<clear>", "<clear>", "b"}},
      {"a%PAb\r\n", {"<pause>", "ab"}},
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

// Forty lines and 170 glyphs (80 + 80 + 10) make 43 rows. The first 18 arrive as they scroll off,
// the other 25 from TakeRowsOnScreen, and the joined list must have no gap and no row twice. The
// second line end puts colour codes around CR and LF, so that they reach the console in separate
// writes.
TEST(BoardDisplay, RowsScrolledOffTheTopAreTakenBeforeTheyGo) {
  // Line feeds on the last row, wraps on the last row, and both in pieces
  // between colour codes.
  for (const std::string& end :
       {std::string("\r\n"), std::string("|12\r|03\n")}) {
    Screen screen;
    Recorder recorder;
    std::string text;
    std::vector<std::string> expected;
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
    // Leaves yellow on blue text with the cursor back in column 1. The next call writes "a" over
    // the "u" and pauses in column 2; "b" replaces the "n" only if the showing goes on.
    ShowBoardText(screen.console, "|14|17under\r", output);
    EXPECT_EQ(ShowBoardText(screen.console, "|10a%PAb", output), c.goes_on)
        << c.keys;
    // The first text has no pause, so the one read belongs to the %PA.
    EXPECT_EQ(screen.keys.reads(), 1) << c.keys;
    // The prompt is gone, the cells under it are back in their colours.
    EXPECT_EQ(TrimmedRowText(screen.console, 1), c.row) << c.keys;
    EXPECT_EQ(screen.console.cell(5, 1).attr, 0x1E) << c.keys;
    // |10 changed the foreground only, so the blue background of the first text is still set:
    // 0x1A.
    EXPECT_EQ(screen.console.text_attr(), 0x1A) << c.keys;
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
