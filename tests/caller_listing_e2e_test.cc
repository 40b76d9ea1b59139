// quolvarn-view --callers on a log of any size that quolvarn reads: a log
// of 2 MiB (some 22,800 callers, beyond what used to be read whole) is
// listed as a table and as the list that makes it again, with nothing left
// out and nothing said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/caller_records.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

constexpr size_t kRecords = 2 * 1024 * 1024 / kCallerRecordSize + 1;

std::string HandleOf(size_t index) { return "caller " + std::to_string(index); }

std::string BigLog() {
  std::string log;
  log.reserve(kRecords * kCallerRecordSize);
  for (size_t i = 0; i < kRecords; ++i) {
    log += CallerRecordBytes(
        {"2400", HandleOf(i), "1:00pm", static_cast<uint8_t>(i % 2)});
  }
  return log;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

RunResult View(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.directory = dir.path();
  options.args = args;
  return RunProgram(QUOLVARN_VIEW_BINARY, options);
}

TEST(CallerListing, ListsALogOfTwoMebibytes) {
  TempDir dir;
  const std::string log = BigLog();
  ASSERT_GT(log.size(), 2u * 1024 * 1024);
  WriteFileBytes(dir.Join("laston.dat"), log);

  const RunResult table = View(dir, {"--callers", "laston.dat"});
  ASSERT_EQ(table.exit_code, 0) << table.errors;
  EXPECT_EQ(table.errors, "");
  const std::vector<std::string> rows = Lines(table.output);
  ASSERT_EQ(rows.size(), kRecords + 1);
  EXPECT_EQ(rows[0], "Record  Handle        Baud   Time    New");
  EXPECT_EQ(rows[1], "     0  caller 0      2400   1:00pm  no");
  EXPECT_EQ(rows.back(), " " + std::to_string(kRecords - 1) + "  " +
                             HandleOf(kRecords - 1) + "  2400   1:00pm  " +
                             ((kRecords - 1) % 2 == 1 ? "yes" : "no"));

  // The list makes the same log again.
  const RunResult list = View(dir, {"--callers", "--list", "laston.dat"});
  ASSERT_EQ(list.exit_code, 0) << list.errors;
  EXPECT_EQ(list.errors, "");
  WriteFileBytes(dir.Join("callers.txt"), list.output);
  RunOptions options;
  options.directory = dir.path();
  options.args = {"callers.txt", "again.dat"};
  const RunResult again = RunProgram(QUOLVARN_MKLOG_BINARY, options);
  ASSERT_EQ(again.exit_code, 0) << again.errors;
  EXPECT_EQ(ReadFileBytes(dir.Join("again.dat")), log);
}

// A cut-off record at the end of a large log is told after the table, as
// for a small one.
TEST(CallerListing, TellsTheCutOffRecordOfALargeLog) {
  TempDir dir;
  WriteFileBytes(dir.Join("laston.dat"), BigLog() + "cut");
  const RunResult table = View(dir, {"--callers", "laston.dat"});
  EXPECT_EQ(table.exit_code, 0) << table.errors;
  EXPECT_EQ(Lines(table.output).size(), kRecords + 1);
  EXPECT_NE(table.errors.find("\"laston.dat\": " +
                              std::to_string(kRecords * kCallerRecordSize + 3) +
                              " bytes is not a multiple of 92: record " +
                              std::to_string(kRecords) + " is cut off"),
            std::string::npos)
      << table.errors;
}

}  // namespace
}  // namespace quolvarn::testing
