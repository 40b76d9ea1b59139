// Warnings for a QUOLVARN.CFG that reads fine but makes a bulletin the
// board shows wrongly, or one it never shows: the built program on a board
// of its own, run as cron runs it. The run keeps every byte and exit code;
// a sound board stays silent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

// The twelve lines of a sound board, to change one at a time: three
// callers, no header block.
std::vector<std::string> SoundLines() {
  return {"",   "LASTCALL", "15", "01", "11", "14",
          "10", "12",       "16", "09", "3",  "8"};
}

std::vector<Caller> Callers() {
  std::vector<Caller> callers;
  for (int i = 0; i < 10; ++i) {
    callers.push_back({"2400", "Caller " + std::to_string(i), "12:00", 0});
  }
  return callers;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

struct Board {
  TempDir dir;
  explicit Board(const std::string& config) {
    WriteFileBytes(dir.Join("laston.dat"), CallerLogBytes(Callers()));
    WriteFileBytes(dir.Join("QUOLVARN.CFG"), config);
  }
  RunResult Run(bool unprivileged = false) const {
    RunOptions options;
    options.directory = dir.path();
    options.unprivileged = unprivileged;
    return RunQuolvarn(options);
  }
};

TEST(SettingsWarnings, ASoundBoardIsSilent) {
  const Board board(Join(SoundLines()));
  const RunResult result = board.Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "");
}

TEST(SettingsWarnings, EachMistakeIsToldAndTheRunGoesOnUnchanged) {
  struct Case {
    int line;  // 1-based; 0: the file is cut after `value` lines
    std::string value;
    std::string warning;
    std::string bulletin;  // the .ASC the run writes, under its name
  };
  const Case cases[] = {
      {2, "LASTCALL ",
       "quolvarn: warning: Screen Name & Path (line 2 of QUOLVARN.CFG) is "
       "\"LASTCALL \", which ends with a blank: blanks belong to the name, so "
       "the bulletins are written as \"LASTCALL .ASC\" and \"LASTCALL .RIP\"",
       "LASTCALL .ASC"},
      {5, "",
       "quolvarn: warning: Name Color (line 5 of QUOLVARN.CFG) is empty, not "
       "a text colour the board shows (00 to 15): the bulletin puts a lone "
       "\"|\" before every handle, which the board shows as it stands",
       "LASTCALL.ASC"},
      {6, "xx",
       "quolvarn: warning: Time Color (line 6 of QUOLVARN.CFG) is \"xx\", not "
       "a text colour the board shows (00 to 15): the bulletin puts \"|xx\" "
       "before every time, which the board shows as it stands",
       "LASTCALL.ASC"},
      {9, "24",
       "quolvarn: warning: BackGround Color (line 9 of QUOLVARN.CFG) is "
       "\"24\", not a background the board shows (16 to 23): the bulletin "
       "puts \"|24\" before the heading and every cell, which the board "
       "leaves out, the colour before it kept",
       "LASTCALL.ASC"},
      {0, "11",
       "quolvarn: warning: QUOLVARN.CFG has 11 lines of 12: the settings of "
       "the missing lines are read as empty (numbers as 0); quolvarn MAKECFG "
       "writes all twelve",
       "LASTCALL.ASC"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = SoundLines();
    if (c.line == 0) {
      lines.resize(std::stoul(c.value));
    } else {
      lines[c.line - 1] = c.value;
    }
    const Board board(Join(lines));
    const RunResult result = board.Run();
    EXPECT_EQ(result.exit_code, 0) << c.warning;
    EXPECT_EQ(result.output, "") << c.warning;
    EXPECT_EQ(result.errors, c.warning + "\n");
    // The bulletin is made as before, under the name as configured.
    EXPECT_TRUE(FileExists(board.dir.Join(c.bulletin))) << c.bulletin;
  }
}

TEST(SettingsWarnings, TheBulletinIsTheSameBytesWithTheWarning) {
  // An empty Name Color: a lone bar before every handle, as always.
  std::vector<std::string> lines = SoundLines();
  lines[4] = "";
  const Board board(Join(lines));
  const RunResult result = board.Run();
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_NE(result.errors.find("warning: Name Color"), std::string::npos);
  const Codes codes{"|15", "|01", "|", "|14", "|10", "|12", "|16", "|09"};
  EXPECT_EQ(ReadFileBytes(board.dir.Join("LASTCALL.ASC")),
            ExpectedTable(codes, Callers(), 3));
}

TEST(SettingsWarnings, AnUnreadableLogGetsARemedy) {
  // Permissions stop no root: that run is made as the user nobody.
  const Board board(Join(SoundLines()));
  chmod(board.dir.path().c_str(), 0755);
  chmod(board.dir.Join("laston.dat").c_str(), 0600);
  const RunResult result = board.Run(/*unprivileged=*/true);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_NE(result.errors.find("may not read the caller log"),
            std::string::npos)
      << result.errors;
  EXPECT_NE(result.errors.find("give that user read permission on it"),
            std::string::npos)
      << result.errors;
}

}  // namespace
}  // namespace quolvarn::testing
