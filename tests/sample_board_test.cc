// The sample board of the source tree and the tool that makes its caller
// log: the committed laston.dat must be exactly what quolvarn-mklog makes of
// callers.txt, and the board must run as it stands.
#include <gtest/gtest.h>

#include <string>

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
                   const std::string& time, int is_new) {
  std::string record(92, '\0');
  record[4] = static_cast<char>(handle.size());
  record.replace(5, handle.size(), handle);
  record[74] = static_cast<char>(baud.size());
  record.replace(75, baud.size(), baud);
  record[80] = static_cast<char>(time.size());
  record.replace(81, time.size(), time);
  record[91] = static_cast<char>(is_new);
  return record;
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

TEST(SampleBoard, CommittedLogIsMadeFromTheList) {
  TempDir dir;
  const RunResult result = MakeLaston(dir, kBoard + "/callers.txt");
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const std::string made = ReadFileBytes(dir.Join("laston.dat"));
  EXPECT_EQ(made.size(), 10u * 92u);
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
