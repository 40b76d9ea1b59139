/*
 * Checks the pattern matcher with a table of texts and patterns, then the stop-line pattern both
 * as a whole line and as an ending.
 */
#include "tests/support/text_pattern.h"

#include <gtest/gtest.h>

namespace quolvarn::testing {
namespace {

// The failing rows each miss by little: a lower-case digit, three digits where four are due, or
// "w" just past the end of "a-v". The empty pattern fits only the empty text.
TEST(TextPattern, SetsCountsAndPlainCharacters) {
  const struct {
    const char* text;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"Runtime error 005 at 0A1F:FFFF.\r\n",
       "Runtime error 005 at "
       "[0-9A-F]{4}:[0-9A-F]{4}.\r\n",
       true},
      {"Runtime error 005 at 0a1F:FFFF.\r\n",
       "Runtime error 005 at "
       "[0-9A-F]{4}:[0-9A-F]{4}.\r\n",
       false},
      {"Runtime error 005 at 0A1F:FFF.\r\n",
       "Runtime error 005 at "
       "[0-9A-F]{4}:[0-9A-F]{4}.\r\n",
       false},
      {".quolvarn-0123456789abcdev~", ".quolvarn-[0-9a-v]{16}~", true},
      {".quolvarn-0123456789abcdew~", ".quolvarn-[0-9a-v]{16}~", false},
      {"x.", "x.", true},
      {"xy", "x.", false},  // a dot is a dot
      {"[{", "\\[\\{", true},
      {"", "", true},
      {"a", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesPattern(c.text, c.pattern), c.matches)
        << c.text << " / " << c.pattern;
  }
}

TEST(TextPattern, StopLinesAndEndings) {
  EXPECT_TRUE(MatchesPattern("Runtime error 106 at 1234:ABCD.\r\n",
                             StopLinePattern(106)));
  // Code 6 becomes "006", which must not match the tail of "106".
  EXPECT_FALSE(MatchesPattern("Runtime error 106 at 1234:ABCD.\r\n",
                              StopLinePattern(6)));
  EXPECT_TRUE(
      MatchesPattern("Runtime error 162 at 1234:ABCD.\r\n", StopLinePattern()));
  EXPECT_TRUE(EndsWithPattern("made\r\nRuntime error 002 at 0000:0000.\r\n",
                              StopLinePattern(2)));
  // The shape is present but text follows it, so it is no ending.
  EXPECT_FALSE(EndsWithPattern("Runtime error 002 at 0000:0000.\r\nmore",
                               StopLinePattern(2)));
  // Five characters against a pattern of 33: the length check must answer before any text is cut.
  EXPECT_FALSE(EndsWithPattern("short", StopLinePattern(2)));
}

}  // namespace
}  // namespace quolvarn::testing
