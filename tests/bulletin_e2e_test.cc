// The built program making both bulletins on a board in a temporary
// directory, headless as a board's event runs it: the files byte for byte,
// and the stops that must leave the previous bulletins as they were; and
// on a terminal, the progress lines as they are drawn.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "tests/support/pane_colours.h"
#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"
#include "tests/support/tmux_session.h"
#include "tests/support/writer_run.h"

namespace quolvarn {
namespace {

using testing::Caller;
using testing::CallerLogBytes;
using testing::Codes;
using testing::EndsWithPattern;
using testing::ExpectedTable;
using testing::FileExists;
using testing::Foregrounds;
using testing::HeaderBytes;
using testing::kRipPreambleLines;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunResult;
using testing::StopLinePattern;
using testing::TempDir;
using testing::WriteFileBytes;

const std::vector<Caller>& kCallers = testing::kTenCallers;
const Codes kCodes = {"|14", "|01", "|15", "|14", "|11", "|12", "|16", "|09"};

class BoardRun : public ::testing::Test {
 protected:
  // QUOLVARN.CFG as the configuration editor writes it.
  void WriteConfig(const std::string& data_directory,
                   const std::string& screen_name,
                   const std::string& count = "0",
                   const std::string& header = "0") {
    const std::vector<std::string> lines = {
        data_directory, screen_name, "14", "01", "15",  "14",
        "11",           "12",        "16", "09", count, header};
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFileBytes(board_.Join("QUOLVARN.CFG"), text);
  }

  void WriteLog(const std::vector<Caller>& callers,
                const char* name = "laston.dat") {
    WriteFileBytes(board_.Join(name), CallerLogBytes(callers));
  }

  RunResult Run(long file_size_limit = -1) {
    RunOptions options;
    options.directory = board_.path();
    options.file_size_limit = file_size_limit;
    return testing::RunQuolvarn(options);
  }

  // Every name in the board directory: no temporary file may stay behind.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(board_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  static void ExpectFailureLine(const RunResult& result, int code) {
    EXPECT_EQ(result.exit_code, code);
    EXPECT_TRUE(EndsWithPattern(result.output, StopLinePattern(code)))
        << result.output;
  }

  std::string Asc() const {
    return HeaderBytes(4) + ExpectedTable(kCodes, kCallers, 10);
  }
  std::string Rip() const {
    return kRipPreambleLines + HeaderBytes(7) +
           ExpectedTable(kCodes, kCallers, 10);
  }

  TempDir board_;
};

TEST_F(BoardRun, NormalRunWritesBothBulletins) {
  WriteConfig("", "LASTCALL");  // the log in the current directory
  WriteLog(kCallers);
  const RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.ASC")), Asc());
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.RIP")), Rip());
  EXPECT_EQ(Names(), (std::set<std::string>{"LASTCALL.ASC", "LASTCALL.RIP",
                                            "QUOLVARN.CFG", "laston.dat"}));
}

TEST_F(BoardRun, ReadOnlyUpperCaseLogFromDosInItsOwnDirectory) {
  std::filesystem::create_directory(board_.Join("DATA"));
  std::filesystem::create_directory(board_.Join("text"));
  WriteConfig(board_.Join("DATA") + "/", "text/LASTCALL");
  WriteFileBytes(board_.Join("DATA/LASTON.DAT"), CallerLogBytes(kCallers));
  // The program never writes the log: it must not ask to (for root the
  // mode stops nothing, but the run must work for the board's own user).
  ASSERT_EQ(chmod(board_.Join("DATA/LASTON.DAT").c_str(), 0444), 0);
  const RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadFileBytes(board_.Join("text/LASTCALL.ASC")), Asc());
  EXPECT_EQ(ReadFileBytes(board_.Join("text/LASTCALL.RIP")), Rip());
  EXPECT_EQ(ReadFileBytes(board_.Join("DATA/LASTON.DAT")),
            CallerLogBytes(kCallers));
}

TEST_F(BoardRun, ExistingBulletinsAreReplaced) {
  WriteConfig(board_.path() + "/", board_.Join("LASTCALL"), "2", "8");
  WriteLog(kCallers);
  WriteFileBytes(board_.Join("LASTCALL.ASC"), std::string(5000, 'o'));
  WriteFileBytes(board_.Join("LASTCALL.RIP"), std::string(5000, 'o'));
  const RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.ASC")),
            ExpectedTable(kCodes, kCallers, 2));
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.RIP")),
            kRipPreambleLines + ExpectedTable(kCodes, kCallers, 2));
}

TEST_F(BoardRun, ShortLogStopsWith100AndKeepsTheOldBulletins) {
  WriteConfig("", "LASTCALL");
  WriteLog({kCallers.begin(), kCallers.begin() + 9});  // ten rows asked for
  WriteFileBytes(board_.Join("LASTCALL.ASC"), "yesterday\r\n");
  const RunResult result = Run();
  ExpectFailureLine(result, 100);
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.ASC")), "yesterday\r\n");
  EXPECT_FALSE(FileExists(board_.Join("LASTCALL.RIP")));
  EXPECT_EQ(Names(), (std::set<std::string>{"LASTCALL.ASC", "QUOLVARN.CFG",
                                            "laston.dat"}));
}

TEST_F(BoardRun, MissingBulletinDirectoryStopsWith3) {
  WriteConfig("", "nowhere/LASTCALL");
  WriteLog(kCallers);
  const RunResult result = Run();
  ExpectFailureLine(result, 3);
  EXPECT_EQ(Names(), (std::set<std::string>{"QUOLVARN.CFG", "laston.dat"}));
}

TEST_F(BoardRun, FullDiskStopsWith101AndKeepsTheOldBulletin) {
  WriteConfig("", "LASTCALL");
  WriteLog(kCallers);
  // The .ASC does not fit at all.
  WriteFileBytes(board_.Join("LASTCALL.ASC"), "yesterday\r\n");
  RunResult result = Run(1000);
  ExpectFailureLine(result, 101);
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.ASC")), "yesterday\r\n");
  EXPECT_FALSE(FileExists(board_.Join("LASTCALL.RIP")));
  EXPECT_EQ(Names(), (std::set<std::string>{"LASTCALL.ASC", "QUOLVARN.CFG",
                                            "laston.dat"}));

  // The .ASC just fits, the larger .RIP does not: the new .ASC stands, the
  // old .RIP stays.
  ASSERT_GT(Rip().size(), Asc().size());
  WriteFileBytes(board_.Join("LASTCALL.RIP"), "yesterday\r\n");
  result = Run(static_cast<long>(Asc().size()));
  ExpectFailureLine(result, 101);
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.ASC")), Asc());
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.RIP")), "yesterday\r\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"LASTCALL.ASC", "LASTCALL.RIP",
                                            "QUOLVARN.CFG", "laston.dat"}));
}

TEST_F(BoardRun, MissingLogStopsBeforeAnyBulletinIsTouched) {
  struct {
    const char* name;
    std::string data_directory;
    int code;
  } cases[] = {
      {"no log", "", 2},
      // The log is there, but the name runs into the directory's.
      {"directory without its separator", board_.path(), 2},
      {"missing directory", "gone/", 3},
  };
  for (const auto& c : cases) {
    if (&c != &cases[0]) WriteLog(kCallers);  // the log from here on
    WriteConfig(c.data_directory, "LASTCALL");
    WriteFileBytes(board_.Join("LASTCALL.ASC"), "yesterday\r\n");
    const RunResult result = Run();
    ExpectFailureLine(result, c.code);
    EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.ASC")), "yesterday\r\n")
        << c.name;
    EXPECT_FALSE(FileExists(board_.Join("LASTCALL.RIP"))) << c.name;
  }
}

// On a terminal the progress lines stand at the top left in magenta, each
// drawn as it is written; the closing screen then covers them. What the
// program sends is recorded (script) and played back into a terminal of
// the same size up to the last frame with a progress line in it.
TEST_F(BoardRun, ProgressLinesInMagentaAtTheTopLeftOfTheTerminal) {
  if (std::system("command -v tmux >/dev/null && command -v script "
                  ">/dev/null") != 0) {
    GTEST_SKIP() << "needs tmux and script";
  }
  WriteConfig("", "LASTCALL");
  WriteLog(kCallers);
  const std::string record = board_.Join("terminal.rec");
  {
    testing::TmuxOptions options;
    options.directory = board_.path();
    options.environment = {"TERM=screen", "COLORTERM="};  // 16 colours
    // The program runs under script, which passes its output on to the pane
    // and keeps a copy.
    options.stdin_prefix =
        "record() { script -qfe -c \"$*\" '" + record + "'; }; record";
    testing::TmuxSession session(options);
    ASSERT_EQ(session.WaitForExit(60000), std::optional<int>(0));
  }
  EXPECT_EQ(ReadFileBytes(board_.Join("LASTCALL.ASC")), Asc());

  std::string bytes = ReadFileBytes(record);
  bytes.erase(0, bytes.find('\n') + 1);  // script's own first line
  // The last progress frame is the last one with a whole line in it (a
  // figure of another width moves every character); the frame ends where
  // the cursor is shown again.
  const size_t last_line = bytes.rfind("% Completed");
  ASSERT_NE(last_line, std::string::npos);
  const size_t frame_end = bytes.find("\x1b[?25h", last_line);
  ASSERT_NE(frame_end, std::string::npos);
  WriteFileBytes(board_.Join("progress.rec"), bytes.substr(0, frame_end + 6));

  testing::TmuxOptions replay;
  replay.directory = board_.path();
  // Only the recording is shown: the rest of the line is a comment.
  replay.stdin_prefix = "cat progress.rec; exec sleep 3600 #";
  testing::TmuxSession screen(replay);
  ASSERT_TRUE(screen.WaitForText("Completed!", 30000)) << screen.Capture();
  const std::vector<std::string> rows = testing::SplitRows(screen.Capture());
  ASSERT_GE(rows.size(), 4u);
  // The .RIP pass wrote its lines below the .ASC's: row 1 holds the last
  // figure, over what stood there.
  EXPECT_EQ(rows[0], "100% Completed!");
  EXPECT_EQ(rows[1], "Creating Rip Screen...e...");
  EXPECT_EQ(rows[2], "Please Wait...");
  EXPECT_EQ(rows[3], "Accessing User Database...");
  // Every character of the four lines in magenta: SGR 35 in 16 colours.
  // (A blank shows no foreground.)
  const auto colours = Foregrounds(screen.Capture(true));
  for (size_t row = 0; row < 4; ++row) {
    for (size_t column = 0; column < rows[row].size(); ++column) {
      if (rows[row][column] == ' ') continue;
      EXPECT_EQ(colours[row][column], "35")
          << "row " << row + 1 << " column " << column + 1;
    }
  }
}

}  // namespace
}  // namespace quolvarn
