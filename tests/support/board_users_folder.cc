/*
 * Sets up the folders in the constructor; each helper then creates one entry in the board folder
 * and passes it to nobody by changing its owner. A failed call is recorded by EXPECT_EQ without
 * stopping the test, so a path comes back even then.
 */
#include "tests/support/board_users_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/run_binary.h"
#include "tests/support/unprivileged.h"

namespace quolvarn::testing {

// The paths build on each other, so top_ must stay declared before board_ and secret_, and secret_
// before root_file_.
BoardUsersFolder::BoardUsersFolder(const std::string& root_text,
                                   const std::string& root_name,
                                   BoardFolder board)
    : board_(top_.Join("board")),
      secret_(top_.Join("secret")),
      root_file_(secret_ + "/" + root_name) {
  EXPECT_EQ(chmod(top_.path().c_str(), 0755), 0);
  EXPECT_EQ(mkdir(board_.c_str(), 0755), 0);
  EXPECT_EQ(mkdir(secret_.c_str(), 0700), 0);
  if (board == BoardFolder::kRootsShared) {
    // chmod ignores the umask, which could strip write bits from a mode given to mkdir.
    EXPECT_EQ(chmod(board_.c_str(), 01777), 0);
  } else {
    EXPECT_EQ(chown(board_.c_str(), kNobody, kNoGroup), 0);
  }
  WriteFileBytes(root_file_, root_text);
}

std::string BoardUsersFolder::NobodysFolder(const std::string& name) const {
  const std::string path = board_ + "/" + name;
  EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path;
  EXPECT_EQ(chown(path.c_str(), kNobody, kNoGroup), 0) << path;
  return path;
}

std::string BoardUsersFolder::NobodysFile(const std::string& name,
                                          const std::string& bytes) const {
  const std::string path = board_ + "/" + name;
  WriteFileBytes(path, bytes);
  EXPECT_EQ(chown(path.c_str(), kNobody, kNoGroup), 0) << path;
  return path;
}

std::string BoardUsersFolder::NobodysLink(const std::string& name,
                                          const std::string& to) const {
  const std::string path = board_ + "/" + name;
  EXPECT_EQ(symlink(to.c_str(), path.c_str()), 0) << path;
  // lchown changes the link itself; chown would follow it and give nobody the target, such as
  // root_file_.
  EXPECT_EQ(lchown(path.c_str(), kNobody, kNoGroup), 0) << path;
  return path;
}

}  // namespace quolvarn::testing
