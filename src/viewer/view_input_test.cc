/*
 * Checks which names and bytes make a RIPscrip bulletin, and how inputs are shown by name.
 */
#include "viewer/view_input.h"

#include <gtest/gtest.h>

#include <string>

namespace quolvarn {
namespace {

// A named file goes by its name alone, so LASTCALL.ASC is none despite its "!|"; standard input
// needs "!|" at its very start.
TEST(ViewInput, RipBulletinsByNameOrByTheirFirstLine) {
  struct Case {
    std::string name;
    std::string bytes;
    bool rip;
  } cases[] = {
      {"LASTCALL.RIP", "", true},   {"lastcall.rip", "text", true},
      {"board/x.Rip", "", true},    {"LASTCALL.ASC", "!|*|1K\r\n", false},
      {"RIP", "", false},           {".RIP", "", true},
      {"-", "!|*|1K\r\n%CL", true}, {"-", "%CL\r\n!|x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRipBulletin(c.name, c.bytes), c.rip) << c.name << c.bytes;
  }
}

TEST(ViewInput, DisplayNames) {
  EXPECT_EQ(DisplayName("-"), "standard input");
  EXPECT_EQ(DisplayName("A.ASC"), "A.ASC");
}

}  // namespace
}  // namespace quolvarn
