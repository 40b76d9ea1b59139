// How the built program finds a board's names, told on standard error: a
// caller log or bulletin there as written beside a different file that
// differs from it only in capitals, and a folder that exists in no
// capitalisation. A sound board is silent.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <string>
#include <vector>

#include "tests/support/caller_records.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

std::string Config(const std::string& data_directory,
                   const std::string& screen_name) {
  std::string bytes = data_directory + "\r\n" + screen_name + "\r\n";
  for (const char* line :
       {"15", "01", "11", "14", "10", "12", "16", "09", "10", "1"}) {
    bytes += std::string(line) + "\r\n";
  }
  return bytes;
}

std::string LogOf(int callers, const std::string& name) {
  std::vector<Caller> list;
  for (int i = 0; i < callers; ++i) {
    list.push_back({"2400", name + " " + std::to_string(i), "12:00", 0});
  }
  return CallerLogBytes(list);
}

// "920 bytes, modified 2026-12-24 18:05:09": a file as the warning tells
// it, in local time.
std::string FactsOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "?";
  struct tm local;
  char when[32];
  const time_t modified = st.st_mtime;
  localtime_r(&modified, &local);
  strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  return std::to_string(st.st_size) + " bytes, modified " + when;
}

RunResult RunIn(const TempDir& dir) {
  RunOptions options;
  options.directory = dir.path();
  return RunQuolvarn(options);
}

TEST(ResolverE2e, ASoundBoardIsSilent) {
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), Config("", "LASTCALL"));
  WriteFileBytes(dir.Join("laston.dat"), LogOf(10, "Caller"));
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output, "");
}

// The log and the bulletins as written, each beside another file of the
// same name in other capitals: each is used as written and told once, with
// both names, their sizes and times.
TEST(ResolverE2e, ANameBesideAnotherCapitalisationIsAWarning) {
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), Config("", "LastCall"));
  const std::string log = LogOf(10, "Written");
  WriteFileBytes(dir.Join("laston.dat"), log);
  WriteFileBytes(dir.Join("LASTON.DAT"), LogOf(11, "Other"));
  WriteFileBytes(dir.Join("LastCall.ASC"), "old\r\n");
  WriteFileBytes(dir.Join("LASTCALL.ASC"), "other\r\n");
  const RunResult result = RunIn(dir);
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "");
  EXPECT_NE(
      result.errors.find(
          "quolvarn: warning: the working folder holds both \"laston.dat\" (" +
          FactsOf(dir.Join("laston.dat")) + ") and \"LASTON.DAT\" (" +
          FactsOf(dir.Join("LASTON.DAT")) +
          "), two different files: \"laston.dat\", the name as written, is "
          "the one used\n"),
      std::string::npos)
      << result.errors;
  // The bulletin as it stood when the run looked: the old one.
  EXPECT_NE(result.errors.find("quolvarn: warning: the working folder holds "
                               "both \"LastCall.ASC\" (5 bytes, modified "),
            std::string::npos)
      << result.errors;
  EXPECT_NE(result.errors.find("and \"LASTCALL.ASC\" (" +
                               FactsOf(dir.Join("LASTCALL.ASC")) + ")"),
            std::string::npos)
      << result.errors;
  // Told once a run, though the log is opened for both bulletins.
  EXPECT_EQ(result.errors.find("\"laston.dat\" (920"),
            result.errors.rfind("\"laston.dat\" (920"));
  // The names as written were the ones read and written.
  EXPECT_NE(ReadFileBytes(dir.Join("LastCall.ASC")).find("Written 0"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir.Join("LASTCALL.ASC")), "other\r\n");
  EXPECT_EQ(ReadFileBytes(dir.Join("LASTON.DAT")), LogOf(11, "Other"));
  EXPECT_EQ(ReadFileBytes(dir.Join("laston.dat")), log);
}

// A name written in capitals beside the same name in small letters: the
// other name looked at is the whole name in small letters.
TEST(ResolverE2e, ANameInCapitalsBesideItsSmallLettersIsAWarning) {
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), Config("", "LASTCALL"));
  WriteFileBytes(dir.Join("laston.dat"), LogOf(10, "Caller"));
  WriteFileBytes(dir.Join("LASTCALL.ASC"), "old\r\n");
  WriteFileBytes(dir.Join("lastcall.asc"), "other\r\n");
  const RunResult result = RunIn(dir);
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_NE(result.errors.find("quolvarn: warning: the working folder holds "
                               "both \"LASTCALL.ASC\" (5 bytes, modified "),
            std::string::npos)
      << result.errors;
  EXPECT_NE(result.errors.find("and \"lastcall.asc\" (" +
                               FactsOf(dir.Join("lastcall.asc")) + ")"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(ReadFileBytes(dir.Join("lastcall.asc")), "other\r\n");
}

// The bulletins' folder in no capitalisation: error 3, and what to do.
TEST(ResolverE2e, AFolderInNoCapitalisationIsToldWithItsRemedy) {
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), Config("", "misc\\LASTCALL"));
  WriteFileBytes(dir.Join("laston.dat"), LogOf(10, "Caller"));
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_NE(result.errors.find("quolvarn: no capitalisation of the folder "
                               "\"misc\" exists in the working folder\n"
                               "quolvarn: make the folder (mkdir -p \"misc\") "
                               "or correct QUOLVARN.CFG, which leads to "
                               "\"misc\\LASTCALL.ASC\"\n"),
            std::string::npos)
      << result.errors;
}

}  // namespace
}  // namespace quolvarn::testing
