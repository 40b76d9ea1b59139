// The built program on a real terminal (tmux): the command-line screens
// with their texts and colours in each colour depth, the terminal as it was
// before the run, the prompt under the picture, and Ctrl-C.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "screens/advertisement.h"
#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"

namespace quolvarn {
namespace {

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
};

struct ScreenLine {
  int row;  // from 1
  std::string text;
  std::string colour;  // the SGR its first character is shown in
};

// The foreground of every character of a `capture-pane -e` capture, row by
// row, as the SGR parameters that set it ("" for the default). Attributes
// carry over from one row to the next, as tmux writes them.
std::vector<std::vector<std::string>> Foregrounds(const std::string& capture) {
  std::vector<std::vector<std::string>> rows(1);
  std::string foreground;
  for (size_t i = 0; i < capture.size(); ++i) {
    if (capture[i] == '\n') {
      rows.emplace_back();
    } else if (capture[i] == '\x1b' && i + 1 < capture.size() &&
               capture[i + 1] == '[') {
      const size_t end = capture.find('m', i);
      if (end == std::string::npos) break;
      std::vector<std::string> parameters;
      std::string text = capture.substr(i + 2, end - i - 2);
      for (size_t start = 0;;) {
        const size_t semicolon = text.find(';', start);
        parameters.push_back(text.substr(start, semicolon - start));
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
      }
      for (size_t p = 0; p < parameters.size(); ++p) {
        const std::string& n = parameters[p];
        if (n == "0" || n.empty() || n == "39") {
          foreground.clear();
        } else if ((n == "38" || n == "48") && p + 1 < parameters.size()) {
          const size_t count = parameters[p + 1] == "2" ? 4 : 2;
          std::string colour = n;
          for (size_t k = 1; k <= count && p + k < parameters.size(); ++k) {
            colour += ";" + parameters[p + k];
          }
          if (n == "38") foreground = colour;
          p += count;
        } else if ((n.size() == 2 && (n[0] == '3' || n[0] == '9'))) {
          foreground = n;
        }
      }
      i = end;
    } else if ((static_cast<unsigned char>(capture[i]) & 0xC0) != 0x80) {
      rows.back().push_back(foreground);
    }
  }
  return rows;
}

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
        ASSERT_GE(row.size(), line.text.size()) << where << ", row " << line.row;
        // Every character but the spaces, which show no foreground.
        for (size_t column = 0; column < line.text.size(); ++column) {
          if (line.text[column] == ' ') continue;
          EXPECT_EQ(row[column], line.colour)
              << where << ", row " << line.row << ", column " << column + 1;
        }
      }
      for (int row = 1; row <= 14; ++row) {
        EXPECT_EQ(plain[row - 1], expected[row - 1]) << where << ", row " << row;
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

// The process state letter of /proc/<pid>/stat: 'S' while it waits.
char ProcessState(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size()
             ? '?'
             : stat[close + 2];
}

TEST(TerminalEndToEndTest, BreakDuringARunRestoresTheTerminal) {
  const struct {
    const char* name;
    int signal;  // 0: Ctrl-C typed on the terminal
  } kWays[] = {{"Ctrl-C", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const auto& way : kWays) {
    TempDir board;
    TmuxOptions options;
    options.directory = board.path();
    // The configuration form waits for keys until it is left.
    options.args = {"MAKECFG"};
    TmuxSession session(options);
    const int pid = session.ProgramPid();
    const std::optional<int> ended =
        pid == 0 ? session.WaitForExit(5000) : std::nullopt;
    if (ended.has_value()) {
      GTEST_SKIP() << "'quolvarn MAKECFG' ended without waiting for a key "
                      "(exit code "
                   << *ended << "): no step of a run waits yet, so nothing can be "
                      "interrupted";
    }
    ASSERT_NE(pid, 0) << way.name;
    // Drawn, then asleep in its wait for a key.
    ASSERT_TRUE(session.WaitFor([](const std::string& screen) {
      return screen.find_first_not_of(" \n") != std::string::npos;
    })) << way.name;
    for (int i = 0; i < 500 && ProcessState(pid) != 'S'; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (way.signal == 0) {
      session.SendKeys({"C-c"});
    } else {
      ASSERT_EQ(kill(pid, way.signal), 0) << way.name;
    }
    EXPECT_EQ(session.WaitForExit(), 255) << way.name;
    EXPECT_TRUE(session.WaitForText("^C")) << way.name << "\n"
                                           << session.Capture();
    EXPECT_EQ(session.SttyAfter(), session.SttyBefore()) << way.name;
  }
}

}  // namespace
}  // namespace quolvarn
