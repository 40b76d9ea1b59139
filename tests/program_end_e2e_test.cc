// The ways out that are neither the run's own end nor the failure stop:
// a failed allocation on a terminal ends the run as DOS ends on a heap
// overflow, with the terminal given its modes back, and every program
// tells it in a line of its own on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/caller_records.h"
#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUOLVARN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOLVARN_TEST_ASAN 1
#endif
#endif

namespace quolvarn::testing {
namespace {

TEST(ProgramEndOnATerminal,
     AFailedAllocationIsAHeapOverflowAndTheTerminalIsRestored) {
#ifdef QUOLVARN_TEST_ASAN
  GTEST_SKIP() << "the sanitizer's allocator serves operator new itself, so "
                  "the fault library cannot make an allocation fail here";
#endif
  TempDir board;
  WriteFileBytes(board.Join("QUOLVARN.CFG"),
                 "\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n"
                 "09\r\n10\r\n1\r\n");
  WriteFileBytes(board.Join("laston.dat"),
                 CallerLogBytes({{"2400", "A Caller", "12:00", 1}}));
  // A few allocations into the run, once the terminal is raw, one finds
  // no memory; the shim lets every other one through.
  TmuxOptions options;
  options.directory = board.path();
  options.environment = {std::string("LD_PRELOAD=") + QUOLVARN_FAULT_SHIM,
                         "QUOLVARN_SHIM_FAIL=malloc:5"};
  options.redirections = ">out 2>errors";
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 203);
  const std::string out = ReadFileBytes(board.Join("out"));
  EXPECT_EQ(out.rfind("Runtime error 203 at ", 0), 0u) << out;
  EXPECT_TRUE(out.ends_with(".\r\n")) << out;
  EXPECT_EQ(out.size(),
            std::string("Runtime error 203 at SSSS:OOOO.\r\n").size());
  EXPECT_EQ(ReadFileBytes(board.Join("errors")),
            "quolvarn: out of memory (heap overflow, error 203)\n");
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
  EXPECT_FALSE(FileExists(board.Join("LASTCALL.ASC")));
}

}  // namespace
}  // namespace quolvarn::testing
