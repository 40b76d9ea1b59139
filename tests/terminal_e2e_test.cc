// The built program on a real terminal (tmux): the command-line screens
// with their texts and colours in each colour depth, the terminal as it was
// before the run, the prompt under the picture, and Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "screens/advertisement.h"
#include "tests/support/pane_colours.h"
#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"

namespace quolvarn {
namespace {

using testing::Foregrounds;
using testing::SplitRows;
using testing::TempDir;
using testing::TmuxOptions;
using testing::TmuxSession;

struct ColourTerminal {
  const char* name;
  std::vector<std::string> environment;
  // SGR of the PC colours 3, 11, 12 and 14 as tmux reports them.
  const char* cyan;
  const char* light_cyan;
  const char* light_red;
  const char* yellow;
};

const ColourTerminal kTerminals[] = {
    {"24-bit",
     {"TERM=xterm-256color", "COLORTERM=truecolor"},
     "38;2;0;170;170",
     "38;2;85;255;255",
     "38;2;255;85;85",
     "38;2;255;255;85"},
    {"256 colours",
     {"TERM=xterm-256color", "COLORTERM="},
     "38;5;37",
     "38;5;87",
     "38;5;203",
     "38;5;227"},
    {"16 colours", {"TERM=screen", "COLORTERM="}, "36", "96", "91", "93"},
    // A plain ANSI terminal, whatever COLORTERM says.
    {"TERM unset",
     {"-u", "TERM", "COLORTERM=truecolor"},
     "36",
     "96",
     "91",
     "93"},
};

struct ScreenLine {
  int row;  // from 1
  std::string text;
  std::string colour;  // the SGR its first character is shown in
};

TEST(TerminalEndToEndTest, CommandLineScreensInEveryColourDepth) {
  for (const ColourTerminal& terminal : kTerminals) {
    const struct {
      std::string argument;
      std::vector<ScreenLine> lines;
      int cursor_row;  // from 1, where the prompt comes
    } kScreens[] = {
        {"?",
         {{2, "List of available Options:", terminal.cyan},
          {5, "QUOLVARN ? = This Screen.", terminal.light_cyan},
          {7, "QUOLVARN Runs the program.", terminal.light_cyan},
          {9, "QUOLVARN MAKECFG Makes the QUOLVARN.CFG file.",
           terminal.light_cyan},
          {11, std::string(kAdvertisementLines[0]), terminal.light_cyan},
          {12, std::string(kAdvertisementLines[1]), terminal.light_cyan},
          {13, std::string(kAdvertisementLines[2]), terminal.light_cyan}},
         14},
        {"help",
         {{2, "Huh? What in the world was that?", terminal.light_red},
          {4, "Run QUOLVARN ? for a list of options.", terminal.yellow}},
         6},
    };
    for (const auto& screen : kScreens) {
      const std::string where =
          std::string(terminal.name) + ", quolvarn " + screen.argument;
      TempDir board;
      TmuxOptions options;
      options.directory = board.path();
      options.args = {screen.argument};
      options.environment = terminal.environment;
      // Left on the terminal by an earlier program: the picture replaces it.
      options.stdin_prefix = "printf 'LEFTOVER\\nLEFTOVER\\n';";
      TmuxSession session(options);
      ASSERT_EQ(session.WaitForExit(), 0) << where;

      const std::vector<std::string> plain = SplitRows(session.Capture());
      const std::vector<std::vector<std::string>> colours =
          Foregrounds(session.Capture(/*escapes=*/true));
      ASSERT_GE(plain.size(), 14u) << where;
      std::vector<std::string> expected(14);
      for (const ScreenLine& line : screen.lines) {
        expected[line.row - 1] = line.text;
        ASSERT_GE(colours.size(), static_cast<size_t>(line.row)) << where;
        const std::vector<std::string>& row = colours[line.row - 1];
        ASSERT_GE(row.size(), line.text.size())
            << where << ", row " << line.row;
        // Every character but the spaces, which show no foreground.
        for (size_t column = 0; column < line.text.size(); ++column) {
          if (line.text[column] == ' ') continue;
          EXPECT_EQ(row[column], line.colour)
              << where << ", row " << line.row << ", column " << column + 1;
        }
      }
      for (int row = 1; row <= 14; ++row) {
        EXPECT_EQ(plain[row - 1], expected[row - 1])
            << where << ", row " << row;
      }
      EXPECT_EQ(session.Capture().find("LEFTOVER"), std::string::npos) << where;
      EXPECT_EQ(session.CursorPosition(),
                std::make_pair(0, screen.cursor_row - 1))
          << where;
      EXPECT_EQ(session.SttyAfter(), session.SttyBefore()) << where;
    }
  }
}

TEST(TerminalEndToEndTest, DrawsOnTheTerminalWhenInputIsAPipe) {
  TempDir board;
  TmuxOptions options;
  options.directory = board.path();
  options.args = {"?"};
  options.stdin_prefix = "printf '' |";
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_NE(session.Capture().find("List of available Options:"),
            std::string::npos);
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

struct BreakResult {
  bool waited = false;  // the program was still running when broken into
  std::optional<int> exit_code;
  std::string screen;
  bool stty_same = false;
};

// Starts quolvarn with `args` in an empty board, waits until it has drawn
// something, then breaks in: Ctrl-C typed on the terminal when `signal` is
// 0, else that signal sent to the program.
BreakResult BreakIn(const std::vector<std::string>& args, int signal) {
  TempDir board;
  TmuxOptions options;
  options.directory = board.path();
  options.args = args;
  TmuxSession session(options);
  BreakResult result;
  const int pid = session.ProgramPid();
  if (pid == 0) {
    result.exit_code = session.WaitForExit();
    return result;
  }
  const bool drawn = session.WaitFor([](const std::string& screen) {
    return screen.find_first_not_of(" \n") != std::string::npos;
  });
  if (!drawn) return result;
  result.waited = true;
  if (signal == 0) {
    session.SendKeys({"C-c"});
  } else {
    kill(pid, signal);
  }
  result.exit_code = session.WaitForExit();
  session.WaitForText("^C", 2000);
  result.screen = session.Capture();
  result.stty_same = session.SttyAfter() == session.SttyBefore();
  return result;
}

TEST(TerminalEndToEndTest, ATerminalSmallerThan80x25IsToldOnce) {
  const std::string line =
      "quolvarn: the screens need a terminal of 80x25; this one has 60x20, "
      "so they are cut (the bulletins are not)";
  for (const int width : {60, 80}) {
    TempDir board;
    TmuxOptions options;
    options.directory = board.path();
    options.args = {"?"};
    options.width = width;
    options.height = width == 60 ? 20 : 25;
    TmuxSession session(options);
    ASSERT_EQ(session.WaitForExit(), 0) << width;
    // The pane wraps the line: read it with the row ends taken out.
    std::string text;
    for (const std::string& row : SplitRows(session.Capture())) text += row;
    const size_t first = text.find(line);
    if (width == 60) {
      ASSERT_NE(first, std::string::npos) << session.Capture();
      EXPECT_EQ(text.find(line, first + 1), std::string::npos);
      // After the picture, not inside it.
      EXPECT_LT(text.find("List of available Options:"), first);
    } else {
      EXPECT_EQ(text.find("screens need"), std::string::npos)
          << session.Capture();
    }
  }
}

TEST(TerminalEndToEndTest, BreakDuringTheSplashRestoresTheTerminal) {
  const struct {
    const char* name;
    int signal;
  } kWays[] = {{"Ctrl-C", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const auto& way : kWays) {
    BreakResult result;
    // The splash lasts about two seconds; on a machine so busy that the
    // break came after it, the run ended normally and is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      result = BreakIn({}, way.signal);
      if (result.exit_code != 0) break;
    }
    EXPECT_TRUE(result.waited) << way.name;
    EXPECT_EQ(result.exit_code, 255) << way.name;
    EXPECT_NE(result.screen.find("^C"), std::string::npos) << way.name << "\n"
                                                           << result.screen;
    EXPECT_TRUE(result.stty_same) << way.name;
  }
}

TEST(TerminalEndToEndTest, CtrlCInTheConfigurationFormRestoresTheTerminal) {
  // The form waits for keys until it is left; its first picture comes at
  // the first key read.
  const BreakResult result = BreakIn({"MAKECFG"}, 0);
  EXPECT_TRUE(result.waited)
      << "ended at once with exit code " << result.exit_code.value_or(-1);
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_NE(result.screen.find("^C"), std::string::npos) << result.screen;
  EXPECT_TRUE(result.stty_same);
}

// The glyphs of a pane's row from `first` (from 1), `count` of them.
std::string PaneText(const std::string& capture, int row, int first,
                     int count) {
  const std::vector<std::string> rows = SplitRows(capture);
  if (row < 1 || row > static_cast<int>(rows.size())) return "";
  // The form's dots and frame are UTF-8: count characters, not bytes.
  std::string text;
  int column = 1;
  const std::string& line = rows[row - 1];
  for (size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const size_t length = lead < 0x80   ? 1
                          : lead < 0xE0 ? 2
                          : lead < 0xF0 ? 3
                                        : 4;
    if (column >= first && column < first + count) {
      text += line.substr(i, length);
    }
    ++column;
    i += length;
  }
  return text;
}

TEST(TerminalEndToEndTest, AResizeThereAndBackWhileAFieldWaitsRedrawsTheForm) {
  TempDir board;
  TmuxOptions options;
  options.directory = board.path();
  options.args = {"MAKECFG"};
  TmuxSession session(options);
  const std::string dots = [] {
    std::string text;
    for (int i = 0; i < 36; ++i) text += "\u00B7";
    return text;
  }();
  // The first field (row 5, from column 26, 36 wide) waits for keys.
  ASSERT_TRUE(session.WaitFor([&](const std::string& capture) {
    return PaneText(capture, 5, 26, 36) == dots;
  })) << session.Capture();
  session.SendText("/bbs/");
  const std::string typed = "/bbs/" + dots.substr(5 * 2);
  ASSERT_TRUE(session.WaitFor([&](const std::string& capture) {
    return PaneText(capture, 5, 26, 36) == typed;
  })) << session.Capture();

  // The form as it stands while the field waits, on a terminal `width`
  // wide (at most 80): clipped where the terminal ends.
  const auto form_stands = [&](const std::string& capture,
                               const std::string& field, int width = 80) {
    return PaneText(capture, 4, 9, 1) == "\u250C" &&
           PaneText(capture, 5, 9, 17) == "\u2502 Data Directory:" &&
           PaneText(capture, 5, 26, 36) == PaneText(field, 1, 1, width - 25) &&
           (width < 63 || PaneText(capture, 5, 62, 2) == " \u2502") &&
           PaneText(capture, 6, 9, 21) == "\u2502 Screen Name & Path:" &&
           (width < 63 || PaneText(capture, 6, 63, 1) == "\u2502") &&
           PaneText(capture, 17, 9, 1) == "\u2514";
  };
  // Narrower: the terminal rewraps the rows of the form and moves the
  // cursor; the program draws the form again at once, clipped, while the
  // field still waits. Then back, and the whole form stands again.
  ASSERT_TRUE(session.Resize(40, 25));
  EXPECT_TRUE(session.WaitFor([&](const std::string& capture) {
    return form_stands(capture, typed, 40);
  })) << session.Capture();
  ASSERT_TRUE(session.Resize(80, 25));
  EXPECT_TRUE(session.WaitFor([&](const std::string& capture) {
    return form_stands(capture, typed);
  })) << session.Capture();

  // What is typed next lands in the field, in its row.
  session.SendText("data/");
  session.SendKeys({"Enter"});
  const std::string entry = "/bbs/data/" + std::string(26, ' ');
  EXPECT_TRUE(session.WaitFor([&](const std::string& capture) {
    return form_stands(capture, entry) &&
           PaneText(capture, 6, 30, 1) == "\u00B7";
  })) << session.Capture();
  const std::vector<std::string> rows = SplitRows(session.Capture());
  for (size_t row = 0; row < rows.size(); ++row) {
    if (row == 4) continue;
    EXPECT_EQ(rows[row].find("data/"), std::string::npos)
        << "row " << row + 1 << ": " << rows[row];
  }
  session.SendKeys({"C-c"});
  EXPECT_EQ(session.WaitForExit(), 255);
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

}  // namespace
}  // namespace quolvarn
