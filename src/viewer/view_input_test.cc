/*
 * The RIPscrip test runs on names and bytes alone, the reading test on real files in a temporary
 * directory. System reasons are compared in strerror's English wording, so they depend on the C
 * library and locale.
 */
#include "viewer/view_input.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

TEST(ViewInput, RipBulletinsByNameOrByTheirFirstLine) {
  // Content counts only for "-", and there "!|" must be the very first bytes. ".RIP" is the
  // shortest name that passes.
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

TEST(ViewInput, ReadsWholeFilesAndGivesTheReasonOtherwise) {
  testing::TempDir dir;
  const std::string bytes(70000, '\xDB');
  testing::WriteFileBytes(dir.Join("big.asc"), bytes);
  // One byte over the limit is refused; exactly the limit is still read.
  testing::WriteFileBytes(dir.Join("too-big.asc"),
                          std::string(kMaxInputBytes + 1, 'x'));
  testing::WriteFileBytes(dir.Join("just.asc"),
                          std::string(kMaxInputBytes, 'x'));
  // Old content must be replaced, not appended to.
  std::string read = "old";
  EXPECT_EQ(ReadViewInput(dir.Join("big.asc"), read), "");
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(ReadViewInput(dir.Join("just.asc"), read), "");
  EXPECT_EQ(read.size(), kMaxInputBytes);

  EXPECT_EQ(ReadViewInput(dir.Join("missing"), read),
            "No such file or directory");
  // The buffer still held just.asc, so this shows that a failed open empties it.
  EXPECT_EQ(read, "");
  EXPECT_EQ(ReadViewInput(dir.path(), read), "Is a directory");
  EXPECT_EQ(ReadViewInput(dir.Join("big.asc/x"), read), "Not a directory");
  EXPECT_EQ(ReadViewInput(dir.Join("too-big.asc"), read),
            "larger than 1048576 bytes, more than any bulletin or caller log "
            "holds");
  EXPECT_EQ(read, "");
  EXPECT_EQ(DisplayName("-"), "standard input");
  EXPECT_EQ(DisplayName("A.ASC"), "A.ASC");
}

}  // namespace
}  // namespace quolvarn
