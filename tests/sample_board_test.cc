// The sample board of the source tree: the committed laston.dat must be
// exactly what quolvarn-mklog makes of callers.txt, and the board must run
// as it stands. quolvarn-mklog itself is tested in mklog_e2e_test.cc.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/caller_records.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

const std::string kBoard = std::string(QUOLVARN_SOURCE_DIR) + "/examples/board";

RunResult MakeLaston(const TempDir& dir, const std::string& list) {
  RunOptions options;
  options.directory = dir.path();
  options.args = {list, "laston.dat"};
  return RunProgram(QUOLVARN_MKLOG_BINARY, options);
}

TEST(SampleBoard, CommittedLogIsMadeFromTheList) {
  TempDir dir;
  const RunResult result = MakeLaston(dir, kBoard + "/callers.txt");
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const std::string made = ReadFileBytes(dir.Join("laston.dat"));
  EXPECT_EQ(made.size(), 10u * kCallerRecordSize);
  EXPECT_EQ(made, ReadFileBytes(kBoard + "/laston.dat"))
      << "examples/board/laston.dat is stale: remake it with quolvarn-mklog";
}

TEST(SampleBoard, RunsAsItStands) {
  TempDir dir;
  for (const char* name : {"QUOLVARN.CFG", "laston.dat", "callers.txt"}) {
    WriteFileBytes(dir.Join(name), ReadFileBytes(kBoard + "/" + name));
  }
  RunOptions options;
  options.directory = dir.path();
  const RunResult result = RunQuolvarn(options);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output, "");
}

}  // namespace
}  // namespace quolvarn::testing
