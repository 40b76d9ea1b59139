// quolvarn-view tells of files as quolvarn does: a name is quoted, and a
// byte of it that is not printable UTF-8 is shown as \xNN, so that a name
// holding an escape sequence cannot retitle or steer the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

TEST(ViewerQuoting, ANameHoldingAnEscapeSequenceIsShownAsHexNeverRaw) {
  // An OSC sequence that sets the terminal's title.
  const std::string osc = "\x1b]0;title\x07";
  const std::string shown = "\\x1B]0;title\\x07";
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string config;  // QUOLVARN.CFG, or none
    std::string errors;
  } cases[] = {
      {"a file named on the command line",
       {"a" + osc + ".asc"},
       "",
       "quolvarn-view: cannot read \"a" + shown +
           ".asc\": No such file or directory (error 2)\n"},
      {"a bulletin that ScreenName names",
       {},
       "\r\nB" + osc +
           "\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n09\r\n"
           "10\r\n1\r\n",
       "quolvarn-view: cannot read \"B" + shown +
           ".ASC\": No such file or directory (error 2)\n"
           "quolvarn-view: cannot read \"B" +
           shown + ".RIP\": No such file or directory (error 2)\n"},
  };
  for (const auto& c : cases) {
    TempDir board;
    if (!c.config.empty()) WriteFileBytes(board.Join("QUOLVARN.CFG"), c.config);
    RunOptions options;
    options.directory = board.path();
    options.args = c.args;
    const RunResult result = RunProgram(QUOLVARN_VIEW_BINARY, options);
    EXPECT_EQ(result.exit_code, 1) << c.label;
    EXPECT_EQ(result.errors.find('\x1b'), std::string::npos) << c.label;
    EXPECT_EQ(result.errors.find('\x07'), std::string::npos) << c.label;
    EXPECT_EQ(result.errors.substr(0, c.errors.size()), c.errors)
        << c.label << ": " << result.errors;
  }
}

}  // namespace
}  // namespace quolvarn::testing
