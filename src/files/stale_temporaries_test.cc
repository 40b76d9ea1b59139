#include "files/stale_temporaries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

constexpr uid_t kStranger = 12345;  // a user of no account on the machine

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// What a run killed half-way left behind goes; a file being written by
// another run stays (its lock is held), as do other users' files, what is
// not a plain file and every name not exactly of the program's form.
TEST(StaleTemporaries, OnlyTheProgramsOwnUnlockedFilesGo) {
  enum class Kind { kFile, kLocked, kStrangers, kFolder, kLink };
  struct {
    const char* name;
    Kind kind;
    bool stays;
  } cases[] = {
      {".quolvarn-0123456789abcdef~", Kind::kFile, false},
      {".quolvarn-ghijklmnopqrstuv~", Kind::kFile, false},
      {".quolvarn-fedcba9876543210~", Kind::kLocked, true},
      {".quolvarn-00000000000000aa~", Kind::kStrangers, true},
      {".quolvarn-00000000000000bb~", Kind::kFolder, true},
      {".quolvarn-00000000000000cc~", Kind::kLink, true},
      {".quolvarn-my-notes~", Kind::kFile, true},
      {".quolvarn-x~", Kind::kFile, true},
      {".quolvarn-4242-0~", Kind::kFile, true},
      {".quolvarn-0123456789abcde~", Kind::kFile, true},
      {".quolvarn-0123456789abcdef0~", Kind::kFile, true},
      {".quolvarn-0123456789ABCDEF~", Kind::kFile, true},
      {".quolvarn-notes.txt", Kind::kFile, true},
      {"notes~", Kind::kFile, true},
  };
  TempDir dir;
  std::vector<int> locks;
  std::set<std::string> staying;
  for (const auto& c : cases) {
    // Root is the only one here who can give a file to someone else.
    if (c.kind == Kind::kStrangers && geteuid() != 0) continue;
    const std::string path = dir.Join(c.name);
    if (c.kind == Kind::kFolder) {
      ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    } else if (c.kind == Kind::kLink) {
      ASSERT_EQ(symlink("elsewhere", path.c_str()), 0);
    } else {
      WriteFileBytes(path, "half");
    }
    if (c.kind == Kind::kStrangers) {
      ASSERT_EQ(chown(path.c_str(), kStranger, kStranger), 0);
    }
    if (c.kind == Kind::kLocked) {
      const int fd = open(path.c_str(), O_RDONLY);
      ASSERT_EQ(flock(fd, LOCK_EX), 0);
      locks.push_back(fd);
    }
    if (c.stays) staying.insert(c.name);
  }
  const int folder = open(dir.path().c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  RemoveStaleTemporaries(folder);
  close(folder);
  EXPECT_EQ(Names(dir.path()), staying);
  for (const int fd : locks) close(fd);
}

}  // namespace
}  // namespace quolvarn
