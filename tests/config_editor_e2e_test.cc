// QUOLVARN MAKECFG run by the built program without a terminal: the keys
// come from a pipe as bytes, the form is drawn nowhere, and what counts is
// the file, the exit code and standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/unprivileged.h"

namespace quolvarn::testing {
namespace {

RunResult MakeConfig(const std::string& directory, const std::string& keys,
                     long file_size_limit = -1, bool unprivileged = false) {
  RunOptions options;
  options.args = {"MAKECFG"};
  options.directory = directory;
  options.input = keys;
  options.file_size_limit = file_size_limit;
  options.unprivileged = unprivileged;
  return RunQuolvarn(options);
}

constexpr char kTyped[] =
    "C:\\BBS\\DATA\\\r"  // Data Directory
    "LASTCALL\r"         // Screen Name & Path
    "15"
    "01"
    "11"
    "14"
    "10"
    "12"
    "0\r"  // BackGround Color: written as 16
    "09"
    "5\r"
    "3";
constexpr char kWritten[] =
    "C:\\BBS\\DATA\\\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n"
    "16\r\n09\r\n5\r\n3\r\n";
constexpr char kOld[] = "old\r\nconfiguration\r\n";

TEST(MakecfgHeadless, KeysFromAPipeMakeTheFileAndExit1) {
  for (const char* keyword : {"MAKECFG", "makecfg"}) {
    TempDir dir;
    RunOptions options;
    options.args = {keyword};
    options.directory = dir.path();
    options.input = kTyped;
    const RunResult result = RunQuolvarn(options);
    EXPECT_EQ(result.exit_code, 1) << keyword;
    EXPECT_EQ(result.output, "") << keyword;
    EXPECT_EQ(ReadFileBytes(dir.Join("QUOLVARN.CFG")), kWritten) << keyword;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"QUOLVARN.CFG"})
        << keyword;
  }
}

TEST(MakecfgHeadless, EnterOnEveryFieldWritesTwelveEmptyLines) {
  TempDir dir;
  const RunResult result = MakeConfig(dir.path(), std::string(12, '\r'));
  EXPECT_EQ(result.exit_code, 1);
  std::string empty;
  for (int i = 0; i < 12; ++i) empty += "\r\n";
  EXPECT_EQ(ReadFileBytes(dir.Join("QUOLVARN.CFG")), empty);
}

TEST(MakecfgHeadless, EndOfInputBeforeTheLastFieldWritesNothing) {
  // Cut after every field but the last, and in the middle of a field.
  const std::string typed = kTyped;
  for (size_t cut : {size_t{0}, size_t{5}, typed.size() - 1}) {
    TempDir dir;
    const RunResult result = MakeConfig(dir.path(), typed.substr(0, cut));
    EXPECT_EQ(result.exit_code, 255) << cut;
    EXPECT_EQ(result.output, "") << cut;
    EXPECT_TRUE(Entries(dir.path()).empty()) << cut;
  }
  // An old file stays as it was.
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), kOld);
  EXPECT_EQ(MakeConfig(dir.path(), "abc\r").exit_code, 255);
  EXPECT_EQ(ReadFileBytes(dir.Join("QUOLVARN.CFG")), kOld);
}

TEST(MakecfgHeadless, ADirectoryInTheFilesPlaceStopsWith5) {
  // Refused even to root, which permissions would not stop.
  TempDir dir;
  ASSERT_EQ(mkdir(dir.Join("QUOLVARN.CFG").c_str(), 0755), 0);
  const RunResult result = MakeConfig(dir.path(), kTyped);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.output.rfind("Runtime error 005 at ", 0), 0u)
      << result.output;
  EXPECT_EQ(result.output.find("made"), std::string::npos);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"QUOLVARN.CFG"});
}

TEST(MakecfgHeadless, AFullDiskKeepsTheOldFile) {
  // A file-size limit below the new file's size makes its writing fail.
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), kOld);
  const RunResult result = MakeConfig(dir.path(), kTyped, 16);
  EXPECT_EQ(result.exit_code, 101);
  EXPECT_EQ(result.output.rfind("Runtime error 101 at ", 0), 0u)
      << result.output;
  EXPECT_EQ(ReadFileBytes(dir.Join("QUOLVARN.CFG")), kOld);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"QUOLVARN.CFG"});
}

TEST(MakecfgHeadless, ReadOnlyOldFileStopsWith5) {
  // Root writes a read-only file: the form runs as "nobody" then, in a
  // folder of that user's own, on that user's own read-only file.
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), kOld);
  ASSERT_EQ(chmod(dir.Join("QUOLVARN.CFG").c_str(), 0444), 0);
  if (RunsAsRoot()) {
    for (const std::string& path : {dir.path(), dir.Join("QUOLVARN.CFG")}) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNoGroup), 0) << path;
    }
  }
  const RunResult result = MakeConfig(dir.path(), kTyped, -1,
                                      /*unprivileged=*/true);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(ReadFileBytes(dir.Join("QUOLVARN.CFG")), kOld);
}

}  // namespace
}  // namespace quolvarn::testing
