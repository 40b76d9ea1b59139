// The sample board of the source tree and the tool that makes its caller
// log: the committed laston.dat must be exactly what quolvarn-mklog makes of
// callers.txt, and the board must run as it stands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mklog/laston_writer.h"
#include "tests/support/caller_records.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

const std::string kBoard = std::string(QUOLVARN_SOURCE_DIR) + "/examples/board";

RunResult MakeLaston(const TempDir& dir, const std::string& list) {
  RunOptions options;
  options.directory = dir.path();
  options.args = {list, "laston.dat"};
  return RunProgram(QUOLVARN_MAKE_LASTON, options);
}

// One record as the host writes it, every unused byte zero.
std::string Record(const std::string& handle, const std::string& baud,
                   const std::string& time, uint8_t is_new) {
  return CallerRecordBytes({baud, handle, time, is_new});
}

TEST(MakeLaston, WritesOneRecordPerCaller) {
  TempDir dir;
  const std::string longest(69, 'H');
  WriteFileBytes(dir.Join("callers.txt"),
                 "# comment\n"
                 "\n"
                 "|12Red|Baron|28800|11:58pm|1\r\n" +
                     longest +
                     "|57600|10:00:00pm|255\n"
                     "\x8E\x99|||");
  const RunResult result = MakeLaston(dir, "callers.txt");
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadFileBytes(dir.Join("laston.dat")),
            Record("|12Red|Baron", "28800", "11:58pm", 1) +
                Record(longest, "57600", "10:00:00pm", 255) +
                Record("\x8E\x99", "", "", 0));
}

TEST(MakeLaston, RefusesABadLineAndWritesNothing) {
  struct {
    std::string line;
    std::string error;
  } cases[] = {
      {std::string(70, 'H') + "|2400|1:00pm|0", "handle longer than 69"},
      {"Bob|115200|1:00pm|0", "baud longer than 5"},
      {"Bob|2400|12:00:00 am|0", "time longer than 10"},
      {"Bob|2400|1:00pm|256", "new must be a number 0 to 255"},
      {"Bob|2400|1:00pm|yes", "new must be a number 0 to 255"},
      {"Bob|2400|1:00pm", "expected handle|baud|time|new"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.Join("callers.txt"), "Ann|2400|1:00pm|0\n" + c.line);
    const RunResult result = MakeLaston(dir, "callers.txt");
    EXPECT_EQ(result.exit_code, 1) << c.line;
    EXPECT_NE(result.errors.find("callers.txt:2: " + c.error),
              std::string::npos)
        << c.line << ": " << result.errors;
    EXPECT_FALSE(FileExists(dir.Join("laston.dat"))) << c.line;
  }
}

TEST(MakeLaston, AFailedWriteSaysSoAndLeavesNothingBehind) {
  struct {
    const char* target;
    const char* error;
  } cases[] = {
      {"missing/laston.dat",
       "quolvarn-mklog: cannot write missing/laston.dat "
       "(DOS error 3)"},
      {"board", "quolvarn-mklog: cannot write board (DOS error 5)"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.Join("callers.txt"), "Ann|2400|1:00pm|0\n");
    ASSERT_EQ(mkdir(dir.Join("board").c_str(), 0755), 0);
    RunOptions options;
    options.directory = dir.path();
    options.args = {"callers.txt", c.target};
    const RunResult result = RunProgram(QUOLVARN_MAKE_LASTON, options);
    EXPECT_EQ(result.exit_code, 1) << c.target;
    EXPECT_EQ(result.errors, std::string(c.error) + "\n") << c.target;
    EXPECT_EQ(result.output, "") << c.target;
    // No temporary file is left anywhere.
    std::vector<std::string> left;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir.path())) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"board", "callers.txt"}))
        << c.target;
  }
}

// The temporary file's name can be foreseen from the process number: a
// link planted under it, as in a shared folder such as /tmp, is not
// written through.
TEST(MakeLaston, ALinkAtTheTemporaryNameIsNotWrittenThrough) {
  TempDir dir;
  WriteFileBytes(dir.Join("victim"), "precious");
  const std::string temp =
      dir.Join(".make_laston-" + std::to_string(getpid()) + "~");
  ASSERT_EQ(symlink(dir.Join("victim").c_str(), temp.c_str()), 0);
  tools::LastonWriter writer;
  writer.Add("Ann", "2400", "1:00pm", 1);
  EXPECT_EQ(writer.WriteTo(dir.Join("laston.dat")), 0);
  EXPECT_EQ(ReadFileBytes(dir.Join("victim")), "precious");
  EXPECT_EQ(ReadFileBytes(dir.Join("laston.dat")),
            Record("Ann", "2400", "1:00pm", 1));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
}

TEST(MakeLaston, ReplacesAnOldLogWhole) {
  TempDir dir;
  WriteFileBytes(dir.Join("laston.dat"),
                 std::string(5 * kCallerRecordSize, 'x'));
  WriteFileBytes(dir.Join("callers.txt"), "Ann|2400|1:00pm|0\n");
  const RunResult result = MakeLaston(dir, "callers.txt");
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "laston.dat: 1 callers\n");
  EXPECT_EQ(ReadFileBytes(dir.Join("laston.dat")),
            Record("Ann", "2400", "1:00pm", 0));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"callers.txt", "laston.dat"}));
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
