/*
 * Runs argument lists through ParseCommandLine() and CarryOutCommand() and checks where the answer
 * shows: the console's rows, the returned message and the error output. Parse() serves the tests
 * that look at the screen and also accepts a run that goes on; ParseToEnd() hands over the whole
 * exit and fails on such a run. Whether the model display is seen decides if the option list comes
 * back as text, and the diagnostics setup decides when error lines appear.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/program_exit.h"
#include "screens/advertisement.h"
#include "tests/support/console_text.h"

namespace quolvarn {
namespace {

// A screen someone sees (the usage screen is then drawn, not printed) or,
// with `seen` false, one nobody does.
class ModelDisplay final : public Display {
 public:
  explicit ModelDisplay(bool seen) : seen_(seen) {}
  int Rows() const override { return 25; }
  bool IsVisible() const override { return seen_; }
  void Show(const Console&) override {}
  void Beep() override {}

 private:
  bool seen_;
};

// errors must stand before diagnostics, which is built from it, and display, keys and clock before
// console.
struct Screen {
  explicit Screen(bool seen = true, DiagnosticsSetup setup = {})
      : display(seen), diagnostics(errors, setup) {}
  ModelDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console{display, keys, clock};
  StringErrorOutput errors;
  Diagnostics diagnostics;

  std::string Row(int row) const {
    return testing::TrimmedRowText(console, row);
  }
  // The attribute of the row's first cell (the row's text colour).
  uint8_t Attr(int row) const { return console.cell(1, row).attr; }
};

// The exit code when the command line ends the program, nullopt when the
// run goes on.
std::optional<int> Parse(Screen& screen, const std::vector<std::string>& args) {
  const Command command = ParseCommandLine(args);
  if (command.action == CommandAction::kRun) return std::nullopt;
  const ProgramExit exit =
      CarryOutCommand(screen.console, screen.diagnostics, command);
  // Holds for a seen screen; unseen, the usage command puts the option list in the message.
  EXPECT_EQ(exit.message, "");
  return exit.code;
}

enum class Outcome { kGoesOn, kUsage, kUnrecognised };

TEST(ParseCommandLine, OneArgumentComparedByteForByte) {
  // The last case, "?" and a NUL, needs its explicit length, as the plain literal would end at the
  // NUL. std::string compares the length too, so these two bytes are not "?".
  struct {
    std::vector<std::string> args;
    Outcome outcome;
  } cases[] = {
      {{}, Outcome::kGoesOn},
      {{"?"}, Outcome::kUsage},
      {{"/?"}, Outcome::kUsage},
      {{"QUOLVARN.CFG"}, Outcome::kGoesOn},
      {{"QUOLvarn.cfg"}, Outcome::kGoesOn},
      {{"?", "MAKECFG"}, Outcome::kGoesOn},
      {{"help", "me", "now"}, Outcome::kGoesOn},
      {{"quolvarn.cfg"}, Outcome::kUnrecognised},
      {{"Makecfg"}, Outcome::kUnrecognised},
      {{"MAKECFG."}, Outcome::kUnrecognised},
      {{"-?"}, Outcome::kUnrecognised},
      {{"help"}, Outcome::kUnrecognised},
      {{"? "}, Outcome::kUnrecognised},
      {{""}, Outcome::kUnrecognised},
      {{"\xff\xfe"}, Outcome::kUnrecognised},
      {{std::string("?\0", 2)}, Outcome::kUnrecognised},
  };
  for (const auto& c : cases) {
    std::string label;
    // The brackets keep cases apart in a failure message: an empty argument shows as [], no
    // argument as nothing.
    for (const std::string& arg : c.args) label += "[" + arg + "]";
    Screen screen;
    const std::optional<int> code = Parse(screen, c.args);
    switch (c.outcome) {
      case Outcome::kGoesOn:
        EXPECT_FALSE(code.has_value()) << label;
        EXPECT_EQ(screen.Row(1), "") << label;
        break;
      case Outcome::kUsage:
        // An empty optional is not equal to 0, so a run that went on fails here too.
        EXPECT_EQ(code, 0) << label;
        EXPECT_EQ(screen.Row(2), "List of available Options:") << label;
        break;
      case Outcome::kUnrecognised:
        EXPECT_EQ(code, 0) << label;
        EXPECT_EQ(screen.Row(2), "Huh? What in the world was that?") << label;
        break;
    }
  }
}

TEST(UsageScreen, LineByLineWithItsColours) {
  Screen screen;
  ASSERT_EQ(Parse(screen, {"?"}), 0);
  const struct {
    int row;
    const char* text;
    uint8_t attr;
  } rows[] = {
      {1, "", 0x03},
      {2, "List of available Options:", 0x03},
      {3, "", 0x03},
      {4, "", 0x03},
      {5, "QUOLVARN ? = This Screen.", 0x0B},
      {6, "", 0x0B},
      {7, "QUOLVARN Runs the program.", 0x0B},
      {8, "", 0x0B},
      {9, "QUOLVARN MAKECFG Makes the QUOLVARN.CFG file.", 0x0B},
      {10, "", 0x0B},
      {14, "", 0x07},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(screen.Row(r.row), r.text) << r.row;
    // For an empty row the table's colour is just the one in force there; the attribute is
    // compared where there is text.
    if (*r.text != 0) {
      EXPECT_EQ(screen.Attr(r.row), r.attr) << r.row;
    }
  }
  // Rows 11 to 13 still have colour 11, set back at row 5 and left alone since.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(screen.Row(11 + i), kAdvertisementLines[i]);
    EXPECT_EQ(screen.Attr(11 + i), 0x0B);
  }
  // Thirteen lines from row 1 leave the cursor at the start of row 14.
  EXPECT_EQ(screen.console.cursor_row(), 14);
  EXPECT_EQ(screen.console.cursor_column(), 1);
  EXPECT_EQ(screen.console.text_attr(), 0x07);
}

TEST(UnrecognisedArgumentScreen, LineByLineWithItsColours) {
  Screen screen;
  ASSERT_EQ(Parse(screen, {"help"}), 0);
  EXPECT_EQ(screen.Row(1), "");
  EXPECT_EQ(screen.Row(2), "Huh? What in the world was that?");
  EXPECT_EQ(screen.Attr(2), 0x0C);
  EXPECT_EQ(screen.Row(3), "");
  EXPECT_EQ(screen.Row(4), "Run QUOLVARN ? for a list of options.");
  EXPECT_EQ(screen.Attr(4), 0x0E);
  // Five WriteLine() calls, the last one empty, lead from row 1 to row 6.
  EXPECT_EQ(screen.console.cursor_row(), 6);
  EXPECT_EQ(screen.console.text_attr(), 0x07);
}

// How the command line ends the run.
ProgramExit ParseToEnd(Screen& screen, const std::vector<std::string>& args) {
  const Command command = ParseCommandLine(args);
  if (command.action == CommandAction::kRun) {
    // FAIL() would return without a value, which a function with a result may not do.
    ADD_FAILURE() << "the run went on";
    return {};
  }
  return CarryOutCommand(screen.console, screen.diagnostics, command);
}

TEST(CommandLineUnattended, OptionListAsPlainTextOnStandardOutput) {
  // Eleven lines: the screen's leading empty line is gone and the two after the heading are one.
  const std::string expected =
      "List of available Options:\n"
      "\n"
      "QUOLVARN ? = This Screen.\n"
      "\n"
      "QUOLVARN Runs the program.\n"
      "\n"
      "QUOLVARN MAKECFG Makes the QUOLVARN.CFG file.\n"
      "\n" +
      std::string(kAdvertisementLines[0]) + "\n" +
      std::string(kAdvertisementLines[1]) + "\n" +
      std::string(kAdvertisementLines[2]) + "\n";
  for (const char* argument : {"?", "/?"}) {
    Screen screen(/*seen=*/false);
    const ProgramExit exit = ParseToEnd(screen, {argument});
    EXPECT_EQ(exit.code, 0) << argument;
    EXPECT_EQ(exit.message, expected) << argument;
    // The list goes out through the exit message and not through the diagnostics.
    EXPECT_EQ(screen.errors.text(), "") << argument;
  }
}

TEST(CommandLineUnattended, ComplaintOnStandardErrorWithTheLikelyMeaning) {
  const struct {
    // The last case gets no remedy, being no keyword and two bytes long; its newline comes out as
    // \x0A, so the complaint stays on one line.
    std::string argument;
    std::string errors;
  } cases[] = {
      {"help",
       "quolvarn: unrecognised argument \"help\"\n"
       "quolvarn: run quolvarn '?' for a list of options\n"},
      {"Makecfg",
       "quolvarn: unrecognised argument \"Makecfg\"\n"
       "quolvarn: run quolvarn '?' for a list of options\n"
       "quolvarn: arguments are compared case by case: write MAKECFG or "
       "makecfg\n"},
      {"quolvarn.cfg",
       "quolvarn: unrecognised argument \"quolvarn.cfg\"\n"
       "quolvarn: run quolvarn '?' for a list of options\n"
       "quolvarn: arguments are compared case by case: write QUOLVARN.CFG, "
       "or nothing at all\n"},
      {"\xff\n",
       "quolvarn: unrecognised argument \"\\xFF\\x0A\"\n"
       "quolvarn: run quolvarn '?' for a list of options\n"},
  };
  for (const auto& c : cases) {
    Screen screen(/*seen=*/false);
    const ProgramExit exit = ParseToEnd(screen, {c.argument});
    EXPECT_EQ(exit.code, 0) << c.argument;
    EXPECT_EQ(exit.message, "") << c.argument;
    // With the default setup the lines are there without a Flush().
    EXPECT_EQ(screen.errors.text(), c.errors) << c.argument;
  }
}

TEST(CommandLineOnTheErrorTerminal, OnlyWhatTheScreenDoesNotSayWaitsForTheEnd) {
  Screen screen(/*seen=*/true, {.screen_on_error_terminal = true});
  EXPECT_EQ(ParseToEnd(screen, {"Makecfg"}).code, 0);
  EXPECT_EQ(screen.Row(2), "Huh? What in the world was that?");
  EXPECT_EQ(screen.errors.text(), "");  // held while the screen is drawn
  screen.diagnostics.Flush();
  // The complaint and the hint are left out, as rows 2 and 4 already say them.
  EXPECT_EQ(screen.errors.text(),
            "quolvarn: arguments are compared case by case: write MAKECFG or "
            "makecfg\n");
}

TEST(AdvertisementLines, EachFitsOneRow) {
  for (std::string_view line : kAdvertisementLines) {
    // A byte is one cell in code page 437, so size() is the width.
    EXPECT_LE(line.size(), 79u) << line;
    // UsageText() would drop an empty first line after the blank one above it, and the expected
    // text counts on all three.
    EXPECT_FALSE(line.empty());
  }
}

}  // namespace
}  // namespace quolvarn
