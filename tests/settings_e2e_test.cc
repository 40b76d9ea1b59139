// The configuration and the caller log as a board meets them: the built
// program in a board directory of its own, run without a terminal the way a
// board's event runs it, and once on a real terminal for the colours of the
// not-found message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "tests/support/pane_colours.h"
#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"
#include "tests/support/tmux_session.h"

namespace quolvarn::testing {
namespace {

const std::string kOldBulletin = "yesterday's bulletin\r\n";

std::string Config(const std::string& data_directory,
                   const std::string& line11 = "3") {
  return data_directory +
         "\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n"
         "16\r\n09\r\n" +
         line11 + "\r\n1\r\n";
}

// A board directory with yesterday's bulletins in it, which a run that stops
// before the bulletin writers must leave exactly as they are.
struct Board {
  TempDir dir;
  Board() {
    WriteFileBytes(dir.Join("LASTCALL.ASC"), kOldBulletin);
    WriteFileBytes(dir.Join("LASTCALL.RIP"), kOldBulletin);
  }
  void WriteLog(const std::string& directory) const {
    std::vector<Caller> callers;
    for (int i = 0; i < 11; ++i) {
      callers.push_back({"2400", "Caller " + std::to_string(i), "12:00", 0});
    }
    WriteFileBytes(dir.Join(directory + "laston.dat"), CallerLogBytes(callers));
  }
  RunResult Run() const {
    RunOptions options;
    options.directory = dir.path();
    return RunQuolvarn(options);
  }
  void ExpectBulletinsUntouched(const std::string& label) const {
    EXPECT_EQ(ReadFileBytes(dir.Join("LASTCALL.ASC")), kOldBulletin) << label;
    EXPECT_EQ(ReadFileBytes(dir.Join("LASTCALL.RIP")), kOldBulletin) << label;
  }
};

TEST(SettingsHeadless, MissingConfigurationEndsWithZeroAndTouchesNothing) {
  Board board;
  board.WriteLog("");
  const RunResult result = board.Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");  // the message is on the console only
  board.ExpectBulletinsUntouched("missing QUOLVARN.CFG");
}

TEST(SettingsHeadless, StopsBeforeAnyBulletinIsTouched) {
  struct {
    const char* label;
    std::string config_name;
    std::string config;
    std::string log_directory;  // where laston.dat is put; "-" for nowhere
    int code;
  } cases[] = {
      {"line 11 is not a number", "QUOLVARN.CFG", Config("", "5x"), "", 106},
      {"no laston.dat in the current directory", "QUOLVARN.CFG", Config(""),
       "-", 2},
      {"a data directory without its closing separator", "QUOLVARN.CFG",
       Config("data"), "data/", 2},
      {"a missing data directory", "QUOLVARN.CFG", Config("nowhere/"), "", 3},
      // Found under its lower-case name: the run reaches the caller log.
      {"quolvarn.cfg from a case-sensitive copy", "quolvarn.cfg", Config(""),
       "-", 2},
  };
  for (const auto& c : cases) {
    Board board;
    mkdir(board.dir.Join("data").c_str(), 0755);
    WriteFileBytes(board.dir.Join(c.config_name), c.config);
    if (c.log_directory != "-") board.WriteLog(c.log_directory);
    const RunResult result = board.Run();
    EXPECT_EQ(result.exit_code, c.code) << c.label;
    EXPECT_TRUE(MatchesPattern(result.output, StopLinePattern(c.code)))
        << c.label << ": " << result.output;
    board.ExpectBulletinsUntouched(c.label);
  }
}

TEST(SettingsHeadless, ALogInTheDataDirectoryIsFound) {
  Board board;
  mkdir(board.dir.Join("data").c_str(), 0755);
  WriteFileBytes(board.dir.Join("QUOLVARN.CFG"), Config("data/"));
  board.WriteLog("data/");
  const RunResult result = board.Run();
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output, "");
}

// The pen at the first character of `text` in a capture with escapes:
// the blink flag and the foreground colour as the terminal got it.
PaneCell PenAt(const std::string& capture, const std::string& text) {
  const Pane pane(capture);
  const auto [row, column] = pane.Find(text);
  return pane.Cell(row, column);
}

TEST(SettingsOnTerminal, NotFoundMessageInLightRedThenBlinking) {
  TempDir board;
  TmuxOptions options;
  options.directory = board.path();
  TmuxSession session(options);
  ASSERT_TRUE(
      session.WaitForText("Run QUOLVARN ? for a list of options.", 30000))
      << session.Capture();
  EXPECT_EQ(session.WaitForExit(), 0);
  const std::string screen = session.Capture(true);
  const std::vector<std::string> rows = SplitRows(session.Capture());
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "QUOLVARN.CFG NOT Found!");
  EXPECT_EQ(rows[1], "PROGRAM ABORTING!");
  EXPECT_EQ(rows[2], "Run QUOLVARN ? for a list of options.");
  // The first word of each row: tmux may restate the pen between words.
  const PaneCell found = PenAt(screen, "QUOLVARN.CFG");
  const PaneCell aborting = PenAt(screen, "PROGRAM");
  const PaneCell run = PenAt(screen, "Run");
  // Light red is VGA colour 12: the palette's 255,85,85 in 24-bit colour,
  // its nearest 256-colour entry or the bright red of 16 colours.
  const std::set<std::string> light_red = {"38;2;255;85;85", "38;5;9",
                                           "38;5;203", "91"};
  EXPECT_EQ(light_red.count(found.foreground), 1u) << found.foreground << "\n"
                                                   << screen;
  EXPECT_FALSE(found.blink) << screen;
  for (const PaneCell& pen : {aborting, run}) {
    EXPECT_EQ(pen.foreground, found.foreground) << screen;
    EXPECT_TRUE(pen.blink) << screen;
  }
}

}  // namespace
}  // namespace quolvarn::testing
