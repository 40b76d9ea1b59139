// Every failure stop tells the operator the same things, whatever file
// operation failed: what failed on which path and why, then what finding
// the file's name told (here a name that two files match in other
// capitals), then the remedies. A write in the middle of a bulletin and
// the finish of a new QUOLVARN.CFG, both stopped by a full disk (a
// file-size limit), tell it as a failed create does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/caller_records.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The failure line, and the report on standard error: `cannot_line` with
// the path left out, then the notice of the two competing names.
void ExpectStopWithNotice(const RunResult& result, int code,
                          const std::string& cannot_start,
                          const std::string& reason) {
  EXPECT_EQ(result.exit_code, code) << result.errors;
  char stop_line[40];
  snprintf(stop_line, sizeof stop_line, "Runtime error %03d at ", code);
  EXPECT_EQ(result.output.rfind(stop_line, 0), 0u) << result.output;
  const std::vector<std::string> lines = Lines(result.errors);
  size_t at = 0;
  while (at < lines.size() && lines[at].rfind(cannot_start, 0) != 0) ++at;
  ASSERT_LT(at + 1, lines.size()) << result.errors;
  EXPECT_TRUE(lines[at].ends_with(reason)) << lines[at];
  EXPECT_EQ(lines[at + 1].rfind("quolvarn: several names in the folder ", 0),
            0u)
      << result.errors;
}

TEST(FailureReport, AFailedWriteToABulletinTellsWhatFindingItsNameTold) {
  TempDir board;
  mkdir(board.Join("DATA").c_str(), 0755);
  std::vector<Caller> callers;
  for (int i = 0; i < 10; ++i) {
    callers.push_back({"2400", "Caller " + std::to_string(i), "12:00", 1});
  }
  WriteFileBytes(board.Join("DATA/laston.dat"), CallerLogBytes(callers));
  // Colours this long make every row over a thousand bytes: the bulletin
  // outgrows the writer's buffer long before its end.
  const std::string colour(200, '9');
  std::string config = "DATA/\r\nLASTCALL\r\n";
  for (int i = 0; i < 8; ++i) config += colour + "\r\n";
  WriteFileBytes(board.Join("QUOLVARN.CFG"), config + "10\r\n1\r\n");
  WriteFileBytes(board.Join("lastcall.asc"), "old");
  WriteFileBytes(board.Join("Lastcall.Asc"), "old");
  RunOptions options;
  options.directory = board.path();
  options.file_size_limit = 2000;
  ExpectStopWithNotice(RunQuolvarn(options), 101,
                       "quolvarn: cannot write the .ASC bulletin \"",
                       "File too large (error 101)");
  EXPECT_EQ(ReadFileBytes(board.Join("lastcall.asc")), "old");
  EXPECT_EQ(ReadFileBytes(board.Join("Lastcall.Asc")), "old");
}

TEST(FailureReport, AFailedFinishOfTheConfigurationFileTellsItToo) {
  TempDir board;
  WriteFileBytes(board.Join("quolvarn.cfg"), "old\r\n");
  WriteFileBytes(board.Join("Quolvarn.Cfg"), "old\r\n");
  RunOptions options;
  options.args = {"MAKECFG"};
  options.directory = board.path();
  options.input =
      "DATA/\rLASTCALL\r"
      "1501111410120\r095\r3";
  // Twelve short lines fit the writer's buffer: the limit stops the finish.
  options.file_size_limit = 16;
  ExpectStopWithNotice(RunQuolvarn(options), 101,
                       "quolvarn: cannot finish the configuration file \"",
                       "File too large (error 101)");
  EXPECT_EQ(ReadFileBytes(board.Join("quolvarn.cfg")), "old\r\n");
  EXPECT_EQ(ReadFileBytes(board.Join("Quolvarn.Cfg")), "old\r\n");
}

}  // namespace
}  // namespace quolvarn::testing
