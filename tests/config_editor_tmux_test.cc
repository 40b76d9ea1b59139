// QUOLVARN MAKECFG on a real terminal (tmux): the form as the sysop sees
// it, typed into key by key, then the file, the exit code and the
// terminal's modes afterwards; and Ctrl-C in the middle of the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pane_colours.h"
#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"

namespace quolvarn::testing {
namespace {

// The foreground of the glyphs in columns `from` to `to` ("mixed" when
// they differ); blanks have none to show.
std::string Fg(const Pane& pane, int row, int from, int to) {
  std::string fg = "none";
  for (int column = from; column <= to; ++column) {
    const PaneCell& cell = pane.Cell(row, column);
    if (cell.glyph == " ") continue;
    if (fg == "none") {
      fg = cell.foreground;
    } else if (cell.foreground != fg) {
      return "mixed";
    }
  }
  return fg;
}

// The standard VGA colours in 24 bits.
constexpr char kDarkGrey[] = "38;2;85;85;85";
constexpr char kMagenta[] = "38;2;170;0;170";
constexpr char kLightGrey[] = "38;2;170;170;170";
constexpr char kLightMagenta[] = "38;2;255;85;255";

constexpr char kDot[] = "\u00B7";
constexpr char kBar[] = "\u2502";

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

const std::string kTop = "        \u250C" + Repeat("\u2500", 53) + "\u2510";
const std::string kBottom = "        \u2514" + Repeat("\u2500", 53) + "\u2518";

struct FieldPlace {
  const char* label;
  int column;
  int width;
};
constexpr FieldPlace kFields[12] = {
    {"Data Directory:", 26, 36},   {"Screen Name & Path:", 30, 32},
    {"Header Color:", 24, 2},      {"Frame Color:", 23, 2},
    {"Name Color:", 22, 2},        {"Time Color:", 22, 2},
    {"Baud Color:", 22, 2},        {"New Color:", 21, 2},
    {"BackGround Color:", 28, 2},  {"Credit Line Color:", 29, 2},
    {"Number of Callers:", 29, 2}, {"Header Number:", 25, 1},
};

TmuxOptions FormOptions(const std::string& directory) {
  TmuxOptions options;
  options.directory = directory;
  options.args = {"MAKECFG"};
  options.environment = {"COLORTERM=truecolor"};
  return options;
}

// Waits until field `index` shows its empty cells: it has been drawn and
// is about to wait for keys (its flash is over once the dots are in
// light grey; keys typed during the flash would wait for it anyway).
bool WaitForEmptyField(const TmuxSession& tmux, int index) {
  const FieldPlace& field = kFields[index];
  return tmux.WaitFor(
      [&](const std::string& capture) {
        const Pane pane(capture);
        return pane.Text(5 + index, field.column,
                         field.column + field.width - 1) ==
                   Repeat(kDot, field.width) &&
               Fg(pane, 5 + index, field.column,
                  field.column + field.width - 1) == kLightGrey;
      },
      20000, true);
}

void ExpectBoxes(const Pane& pane) {
  for (int row : {1, 4}) {
    EXPECT_EQ(pane.Text(row, 1, 63), kTop) << row;
    EXPECT_EQ(Fg(pane, row, 9, 63), kDarkGrey) << row;
  }
  for (int row : {3, 17}) {
    EXPECT_EQ(pane.Text(row, 1, 63), kBottom) << row;
    EXPECT_EQ(Fg(pane, row, 9, 63), kDarkGrey) << row;
  }
  EXPECT_EQ(pane.Text(2, 9, 63),
            std::string(kBar) + "              Make Configuration Utility" +
                "             " + kBar);
  EXPECT_EQ(Fg(pane, 2, 24, 49), kLightMagenta);
  for (int row = 2; row <= 16; ++row) {
    if (row == 3 || row == 4) continue;
    EXPECT_EQ(pane.Text(row, 9, 9), kBar) << row;
    EXPECT_EQ(pane.Text(row, 63, 63), kBar) << row;
    EXPECT_EQ(Fg(pane, row, 9, 9), kDarkGrey) << row;
    EXPECT_EQ(Fg(pane, row, 63, 63), kDarkGrey) << row;
  }
  for (int i = 0; i < 12; ++i) {
    const std::string label = kFields[i].label;
    const int last = 10 + static_cast<int>(label.size());
    EXPECT_EQ(pane.Text(5 + i, 11, last), label) << label;
    EXPECT_EQ(Fg(pane, 5 + i, 11, last), kMagenta) << label;
  }
}

TEST(MakecfgOnATerminal, TypingTheWholeFormMakesTheFile) {
  TempDir dir;
  TmuxSession tmux(FormOptions(dir.path()));

  // The whole form stands while the first field waits, its cells dots.
  ASSERT_TRUE(WaitForEmptyField(tmux, 0)) << tmux.Capture();
  {
    const Pane pane(tmux.Capture(true));
    ExpectBoxes(pane);
    EXPECT_EQ(pane.Text(5, 26, 61), Repeat(kDot, 36));
    EXPECT_EQ(pane.Text(6, 30, 61), std::string(32, ' '));
  }

  // Data Directory: two typos taken back with the Backspace key, which
  // terminals send as 127 or as 8.
  tmux.SendText("C:\\BBS\\DATAXY");
  tmux.SendKeys({"BSpace"});
  tmux.SendKeys({"C-h"});
  tmux.SendText("\\|");  // the bar cannot be typed
  tmux.SendKeys({"Enter"});
  // Screen Name & Path: wiped with Ctrl-X, retyped, and the Left arrow
  // types its scan code's character, "K".
  ASSERT_TRUE(WaitForEmptyField(tmux, 1)) << tmux.Capture();
  tmux.SendText("WRONG");
  tmux.SendKeys({"C-x"});
  tmux.SendText("LAST");
  tmux.SendKeys({"Left"});
  tmux.SendKeys({"Enter"});
  // The colours: two digits end a field by itself; letters, Escape and an
  // arrow (scan code 72, "H") are not taken by a number field.
  ASSERT_TRUE(WaitForEmptyField(tmux, 2)) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  tmux.SendKeys({"Up"});
  tmux.SendText("15");
  const char* const colors[] = {"a01", "11", "14", "10", "12"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(WaitForEmptyField(tmux, 3 + i)) << tmux.Capture();
    tmux.SendText(colors[i]);
  }
  ASSERT_TRUE(WaitForEmptyField(tmux, 8)) << tmux.Capture();
  tmux.SendText("0");  // black background: "16" in the file
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForEmptyField(tmux, 9)) << tmux.Capture();
  tmux.SendText("09");
  ASSERT_TRUE(WaitForEmptyField(tmux, 10)) << tmux.Capture();
  tmux.SendText("5");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForEmptyField(tmux, 11)) << tmux.Capture();
  tmux.SendText("3");

  ASSERT_EQ(tmux.WaitForExit(), 1) << tmux.Capture();
  EXPECT_EQ(ReadFileBytes(dir.Join("QUOLVARN.CFG")),
            "C:\\BBS\\DATA\\\r\nLASTK\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n"
            "16\r\n09\r\n5\r\n3\r\n");
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());

  const Pane pane(tmux.Capture(true));
  ExpectBoxes(pane);
  const char* const shown[12] = {"C:\\BBS\\DATA\\",
                                 "LASTK",
                                 "15",
                                 "01",
                                 "11",
                                 "14",
                                 "10",
                                 "12",
                                 "0",
                                 "09",
                                 "5",
                                 "3"};
  for (int i = 0; i < 12; ++i) {
    const std::string value = shown[i];
    const int first = kFields[i].column;
    const int last = first + kFields[i].width - 1;
    // The value alone, no dots left, in light grey.
    std::string expected = value;
    expected.resize(static_cast<size_t>(kFields[i].width), ' ');
    EXPECT_EQ(pane.Text(5 + i, first, last), expected) << i;
    EXPECT_EQ(
        Fg(pane, 5 + i, first, first + static_cast<int>(value.size()) - 1),
        kLightGrey)
        << i;
  }
  EXPECT_EQ(pane.Text(19, 1, 46),
            "Configuration file QUOLVARN.CFG has been made!");
  EXPECT_EQ(Fg(pane, 19, 1, 46), kLightMagenta);
  // The shell's prompt comes back on row 21, below the message and a blank
  // row.
  EXPECT_EQ(tmux.CursorPosition().second, 20);
}

TEST(MakecfgOnATerminal, AnEnterAfterAFullFieldEndsTheNextOne) {
  // Typed keys keep the form's rule: "09" ends Header Color by itself, and
  // the Enter that follows is Frame Color's, which stays empty.
  TempDir dir;
  TmuxSession tmux(FormOptions(dir.path()));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(WaitForEmptyField(tmux, i)) << tmux.Capture();
    tmux.SendKeys({"Enter"});
  }
  ASSERT_TRUE(WaitForEmptyField(tmux, 2)) << tmux.Capture();
  tmux.SendText("09");
  ASSERT_TRUE(WaitForEmptyField(tmux, 3)) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForEmptyField(tmux, 4)) << tmux.Capture();
  const Pane pane(tmux.Capture(true));
  EXPECT_EQ(pane.Text(7, 24, 25), "09");
  EXPECT_EQ(pane.Text(8, 23, 24), "  ");
  tmux.SendKeys({"C-c"});
  ASSERT_EQ(tmux.WaitForExit(), 255) << tmux.Capture();
}

TEST(MakecfgOnATerminal, CtrlCInTheMiddleWritesNothing) {
  TempDir dir;
  TmuxSession tmux(FormOptions(dir.path()));
  ASSERT_TRUE(WaitForEmptyField(tmux, 0)) << tmux.Capture();
  tmux.SendText("C:\\BBS\\");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForEmptyField(tmux, 1)) << tmux.Capture();
  tmux.SendText("LAST");
  tmux.SendKeys({"C-c"});
  ASSERT_EQ(tmux.WaitForExit(), 255) << tmux.Capture();
  EXPECT_TRUE(Entries(dir.path()).empty());
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
  const std::string capture = tmux.Capture();
  EXPECT_NE(capture.find("^C"), std::string::npos) << capture;
  // The form stands to its bottom line, and the shell's prompt comes on a
  // fresh line below it (row 18), not in the middle of the form.
  EXPECT_EQ(Pane(capture).Text(17, 1, 63), kBottom) << capture;
  EXPECT_EQ(tmux.CursorPosition(), std::make_pair(0, 17)) << capture;
}

}  // namespace
}  // namespace quolvarn::testing
