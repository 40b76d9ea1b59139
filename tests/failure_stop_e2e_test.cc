// A failure stop on a terminal: the last picture stays, the stop's line
// comes where the console's cursor stood, the operator's account follows it
// from standard error, and the terminal gets its modes back for the shell.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"
#include "tests/support/tmux_session.h"

namespace quolvarn::testing {
namespace {

TEST(FailureStopOnATerminal, MessageAtTheCursorAndTheTerminalRestored) {
  TempDir board;
  // A configuration, but no laston.dat: the run stops after the splash.
  WriteFileBytes(board.Join("QUOLVARN.CFG"),
                 "\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n"
                 "09\r\n10\r\n1\r\n");
  TmuxOptions options;
  options.directory = board.path();
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 2);
  const std::vector<std::string> rows = SplitRows(session.Capture());
  ASSERT_FALSE(rows.empty());
  // The splash ends in a cleared screen with the cursor at the top left.
  EXPECT_TRUE(MatchesPattern(rows[0] + "\r\n", StopLinePattern(2))) << rows[0];
  // Below it, from standard error, what failed and why, wrapped at the
  // pane's 80 columns; then nothing.
  const std::string report =
      "quolvarn: cannot open the caller log \"laston.dat\": No such file or "
      "directory (error 2)";
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[1] + rows[2], report);
  for (size_t i = 3; i < rows.size(); ++i) EXPECT_EQ(rows[i], "") << i;
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
  EXPECT_FALSE(FileExists(board.Join("LASTCALL.ASC")));
}

}  // namespace
}  // namespace quolvarn::testing
