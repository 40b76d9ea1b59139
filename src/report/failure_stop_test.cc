#include "report/failure_stop.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/break_flag.h"
#include "base/clock.h"
#include "base/program_exit.h"
#include "console/console.h"
#include "tests/support/console_text.h"
#include "tests/support/recording_display.h"
#include "tests/support/text_pattern.h"

namespace quolvarn {
namespace {

// Where a console is at hand, a wait that Ctrl-Break ended goes out the
// console's way: "^C" and a line end on the screen, exit code 255.
TEST(Waits, BreakEndsTheRunTheConsolesWay) {
  VirtualClock clock;
  testing::RecordingDisplay display(clock);
  ScriptedKeys keys;
  Console console(display, keys, clock);
  console.Write("reading");
  RequestBreak();
  try {
    StopWithReport(dos::kBreak, {}, &console);
    FAIL() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
    EXPECT_EQ(exit.message, "");
  }
  ClearBreak();
  EXPECT_EQ(testing::TrimmedRowText(console, 1), "reading^C");
  EXPECT_EQ(console.cursor_row(), 2);
  EXPECT_EQ(console.cursor_column(), 1);
  // Any other failure is the failure stop as ever.
  EXPECT_THROW(StopWithReport(dos::kDiskFull, {}, &console), ProgramExit);
}

// Every stop on a file says the same things in the same order: what failed
// on which path and why, what finding the file's name told, the remedies
// the caller knows, and for a refused write who may not write where.
TEST(StopOnFile, CarriesTheStopLineAndTheReportToTheWayOut) {
  struct FakeFile {
    const FileStatus& status() const { return status_; }
    FileStatus status_ = {dos::kDiskFull, ENOSPC, "/board/LASTCALL.RIP", {}};
  } file;
  const FileTask task = Writing("write", "the .RIP bulletin");
  try {
    CheckIo(dos::kDiskFull, task, file);
    FAIL() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 101);
    EXPECT_EQ(exit.message.rfind("Runtime error 101 at ", 0), 0u);
    ASSERT_EQ(exit.report.size(), 1u);
    EXPECT_EQ(exit.report[0],
              "cannot write the .RIP bulletin \"/board/LASTCALL.RIP\": No "
              "space left on device (error 101)");
  }
  EXPECT_NO_THROW(CheckIo(dos::kOk, task, file));

  file.status_.notices = {"no folder \"C:\"", "make the link"};
  try {
    StopOnFile(dos::kDiskFull, task, file, {"set ScreenName"});
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.report,
              (std::vector<std::string>{exit.report[0], "no folder \"C:\"",
                                        "make the link", "set ScreenName"}));
  }

  // A refused write ends with who may not write where; a refused read
  // does not.
  file.status_ = {dos::kAccessDenied, EACCES, "/board/LASTCALL.RIP",
                  file.status_.notices};
  for (const Access access : {Access::kWrite, Access::kRead}) {
    try {
      CheckIo(dos::kAccessDenied, FileTask{"write", "it", access}, file);
    } catch (const ProgramExit& exit) {
      ASSERT_EQ(exit.report.size(), access == Access::kWrite ? 4u : 3u);
      EXPECT_EQ(exit.report.back().find("the user ") == 0,
                access == Access::kWrite)
          << exit.report.back();
    }
  }
}

// Ctrl-Break that ended a wait is no failure to tell: exit 255, no line.
TEST(StopOnFile, ABreakEndsTheRunWithoutALine) {
  struct FakeFile {
    const FileStatus& status() const { return status_; }
    FileStatus status_ = {dos::kBreak, EINTR, "QUOLVARN.CFG", {"a notice"}};
  } file;
  try {
    CheckIo(dos::kBreak, Reading("read", "the configuration file"), file);
    FAIL() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
    EXPECT_EQ(exit.message, "");
    EXPECT_TRUE(exit.report.empty());
  }
}

TEST(FailureStop, MessageFormat) {
  for (DosError error :
       {dos::kFileNotFound, dos::kPathNotFound, dos::kReadShort, dos::kDiskFull,
        dos::kInvalidNumber, dos::kGeneralFailure}) {
    const std::string message = RuntimeErrorMessage(error, "src/x.cc", 0x1234);
    EXPECT_TRUE(testing::MatchesPattern(message, testing::StopLinePattern()))
        << message;
  }
  EXPECT_EQ(
      RuntimeErrorMessage(dos::kFileNotFound, "a/b.cc", 0x2A).substr(0, 18),
      "Runtime error 002 ");
  EXPECT_EQ(RuntimeErrorMessage(dos::kFileNotFound, "a/b.cc", 0x2A).substr(25),
            ":002A.\r\n");
  // Fixed per call site, different between sites.
  EXPECT_EQ(RuntimeErrorMessage(dos::kAccessDenied, "a/b.cc", 7),
            RuntimeErrorMessage(dos::kAccessDenied, "a/b.cc", 7));
  EXPECT_NE(RuntimeErrorMessage(dos::kAccessDenied, "a/b.cc", 7),
            RuntimeErrorMessage(dos::kAccessDenied, "a/c.cc", 7));
}

TEST(FailureStop, CheckIoThrowsOnlyOnFailure) {
  EXPECT_NO_THROW(CheckIo(dos::kOk));
  try {
    CheckIo(dos::kReadShort);
    FAIL() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 100);
    EXPECT_EQ(exit.message.substr(0, 18), "Runtime error 100 ");
  }
}

}  // namespace
}  // namespace quolvarn
