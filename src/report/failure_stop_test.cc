#include "report/failure_stop.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "base/break_flag.h"
#include "base/clock.h"
#include "base/program_exit.h"
#include "console/console.h"
#include "tests/support/console_text.h"
#include "tests/support/recording_display.h"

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
    CheckIo(dos::kBreak, console);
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
  EXPECT_THROW(CheckIo(dos::kDiskFull, console), ProgramExit);
}

TEST(FailureStop, MessageFormat) {
  const std::regex form(
      "Runtime error \\d{3} at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  for (DosError error :
       {dos::kFileNotFound, dos::kPathNotFound, dos::kReadShort, dos::kDiskFull,
        dos::kInvalidNumber, dos::kGeneralFailure}) {
    const std::string message = RuntimeErrorMessage(error, "src/x.cc", 0x1234);
    EXPECT_TRUE(std::regex_match(message, form)) << message;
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
