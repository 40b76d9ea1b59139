#include "files/in_place_rewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Both names of a hard-linked file hold the new text exactly, whether it
// is shorter, as long as or longer than the old one.
TEST(InPlaceRewrite, EveryNameEndsWithTheNewTextExactly) {
  struct {
    const char* what;
    std::string old_text;
    std::string new_text;
  } cases[] = {
      {"shorter", std::string(9000, 'o'), "new\r\n"},
      {"as long", "old\r\n", "new\r\n"},
      {"longer", "old\r\n", std::string(9000, 'n')},
      {"from empty", "", "new\r\n"},
      {"to empty", "old\r\n", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.Join("LASTCALL.ASC");
    const std::string other = dir.Join("SHOWN.ASC");
    WriteFileBytes(path, c.old_text);
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(RewriteInPlace(fd, c.new_text), 0) << c.what;
    close(fd);
    EXPECT_EQ(ReadFileBytes(path), c.new_text) << c.what;
    EXPECT_EQ(ReadFileBytes(other), c.new_text) << c.what;
  }
}

}  // namespace
}  // namespace quolvarn
