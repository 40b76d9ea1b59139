/*
 * Checks which names count as temporary and what a new temporary file looks like from outside.
 * Near misses go through IsTemporaryName in a table; then CreateTemporary makes a real file, whose
 * name is put to the same check and whose mode, size and lock are tested through its path.
 */
#include "files/temporary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::TempDir;

TEST(TemporaryNames, OnlyTheExactFormIsOne) {
  struct {
    const char* name;
    bool temporary;
  } cases[] = {
      {".quolvarn-0123456789abcdef~", true},
      {".quolvarn-ghijklmnopqrstuv~", true},
      {".quolvarn-0123456789abcde~", false},    // 15 letters
      {".quolvarn-0123456789abcdef0~", false},  // 17
      {".quolvarn-0123456789abcdeW~", false},   // not of its alphabet
      {".quolvarn-0123456789abcdew~", false},
      {".quolvarn-0123456789abcde-~", false},
      {".quolvarn-my-notes~", false},
      {".quolvarn-x~", false},
      {".quolvarn-4242-0~", false},  // an earlier run's naming
      {".quolvarn-~", false},
      {".quolvarn-0123456789abcdef", false},
      {"quolvarn-0123456789abcdef~", false},
      {".QUOLVARN-0123456789abcdef~", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
  }
}

// Made anew under a name of the form, for its owner only, locked while it
// is held.
TEST(TemporaryNames, ATemporaryIsNewOwnerOnlyAndLocked) {
  TempDir dir;
  const int folder = open(dir.path().c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  std::string name;
  Descriptor fd;
  ASSERT_EQ(CreateTemporary(folder, name, fd), 0);
  EXPECT_TRUE(IsTemporaryName(name)) << name;
  struct stat st;
  ASSERT_EQ(stat(dir.Join(name).c_str(), &st), 0);
  // The mask 07777 takes in the set-ID and sticky bits, so these must be clear too.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  const int other = open(dir.Join(name).c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  // A flock lock belongs to one open of the file, so this second open conflicts with it even
  // within one process. LOCK_NB brings the refusal at once instead of a wait.
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  close(folder);
}

}  // namespace
}  // namespace quolvarn
