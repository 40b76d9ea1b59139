// A sysop may start the program as a background job of an interactive
// shell. It must then run to its end, not stop waiting for the terminal.
#include <gtest/gtest.h>

#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"

namespace quolvarn::testing {
namespace {

TEST(BackgroundRun, RunsToItsEndWithoutBeingStopped) {
  TempDir dir;
  TmuxOptions options;
  options.directory = dir.path();
  options.args = {"?"};
  options.in_background = true;
  TmuxSession session(options);
  // A job stopped by the terminal would come back from `wait` with 150
  // (128 + SIGTTOU).
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(session.WaitForText("List of available Options:"));
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

}  // namespace
}  // namespace quolvarn::testing
