/*
 * Tests which symbolic links may lead to a file, judged by who owns the link and what it reaches.
 * The first test hands MayFollowLink made-up owners and modes, so it needs no real files. The
 * second builds real links as root, runs ResolveTarget on each, and compares the error and the
 * details of the refusal. Both walk a table of cases whose label is printed on failure.
 */
#include "files/file_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

constexpr uid_t kNobody = 65534;
constexpr uid_t kStranger = 12345;  // a user of no account on the machine

// All but the owner and mode stays zero, so a case can rest on these two alone.
struct stat Status(uid_t owner, mode_t mode) {
  struct stat st = {};
  st.st_uid = owner;
  st.st_mode = mode;
  return st;
}

TEST(LinkRule, WhoseLinksAreFollowed) {
  const uid_t me = geteuid();
  const uid_t other = me == kNobody ? kStranger : kNobody;
  struct {
    const char* what;
    uid_t link_owner;
    struct stat reached;
    bool followed;
  } cases[] = {
      {"the running user's", me, Status(kStranger, S_IFREG | 0600), true},
      {"root's", 0, Status(kStranger, S_IFREG | 0600), true},
      {"to a file of the link's owner", other, Status(other, S_IFREG | 0600),
       true},
      {"to a folder of the link's owner", other, Status(other, S_IFDIR | 0700),
       true},
      {"to another's file", other, Status(kStranger, S_IFREG | 0666), false},
      {"to another's folder", other, Status(kStranger, S_IFDIR | 0777), false},
      {"to a device everybody may write", other,
       Status(kStranger, S_IFCHR | 0666), true},
      {"to a device not everybody may write", other,
       Status(kStranger, S_IFCHR | 0660), false},
  };
  for (const auto& c : cases) {
    // Run as user 12345, kStranger is the running user, so a case meant to reach a third user's
    // file would reach the runner's own. Such cases are left out, except where the link is the
    // runner's too.
    if (c.reached.st_uid == me && c.link_owner != me) continue;
    EXPECT_EQ(MayFollowLink(c.link_owner, c.reached), c.followed) << c.what;
  }
}

// Root walks a board folder that belongs to nobody: each link nobody made
// is followed only to what nobody owns (or a device everybody may write),
// checked on what the walk opened, for a link in place of the file as for
// one in place of a folder on the way or in a chain.
TEST(LinkRule, RootIsNeverLedToAnotherUsersFile) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to give links and files other owners";
  }
  enum Owner : uid_t { kRoot = 0, kBoard = kNobody };
  struct {
    const char* what;
    const char* name;  // walked in the board folder
    bool followed;
    // In a chain this need not be the name walked: CHAIN.ASC is root's and is passed, then
    // TO_ROOT.ASC, the board's, is refused. CHAIN_BACK.ASC is itself the board's, so it is named
    // although root's link comes after it.
    const char* refused;  // the link named when refused
  } cases[] = {
      {"the board's link to root's file", "TO_ROOT.ASC", false, "TO_ROOT.ASC"},
      {"the board's link to its own file", "TO_OWN.ASC", true, ""},
      {"the board's link to /dev/null", "TO_NULL.RIP", true, ""},
      {"root's link to root's file", "ROOTS.ASC", true, ""},
      {"the board's link to a new file in root's folder", "TO_ROOT_NEW.ASC",
       false, "TO_ROOT_NEW.ASC"},
      {"the board's link to a new file of its own folder", "TO_OWN_NEW.ASC",
       true, ""},
      {"the board's folder link to root's folder", "root_folder/LASTCALL.ASC",
       false, "root_folder"},
      {"the board's folder link to its own folder", "own_folder/LASTCALL.ASC",
       true, ""},
      {"root's link to the board's link to root's file", "CHAIN.ASC", false,
       "TO_ROOT.ASC"},
      {"the board's link through root's link to root's file", "CHAIN_BACK.ASC",
       false, "CHAIN_BACK.ASC"},
  };
  TempDir top;
  chmod(top.path().c_str(), 0755);
  const std::string board = top.Join("board");
  const std::string secret = top.Join("secret");  // root's, 0700
  const std::string own = board + "/own";
  ASSERT_EQ(mkdir(board.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(secret.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
  ASSERT_EQ(chown(board.c_str(), kBoard, kBoard), 0);
  ASSERT_EQ(chown(own.c_str(), kBoard, kBoard), 0);
  // Written as root and not given away, so links of the board's that end here must be refused.
  WriteFileBytes(secret + "/passwd", "root's");
  WriteFileBytes(secret + "/LASTCALL.ASC", "root's");
  WriteFileBytes(own + "/LASTCALL.ASC", "the board's");
  // Without this the file would stay root's, and TO_OWN.ASC and own_folder would no longer lead to
  // the board's own file.
  ASSERT_EQ(chown((own + "/LASTCALL.ASC").c_str(), kBoard, kBoard), 0);
  const struct {
    const char* name;
    // A relative text counts from the folder holding the link, here the board's. Neither NEW.ASC
    // is ever made, so those two links dangle.
    std::string text;
    uid_t owner;
  } links[] = {
      {"TO_ROOT.ASC", secret + "/passwd", kBoard},
      {"TO_OWN.ASC", "own/LASTCALL.ASC", kBoard},
      {"TO_NULL.RIP", "/dev/null", kBoard},
      {"ROOTS.ASC", secret + "/passwd", kRoot},
      {"TO_ROOT_NEW.ASC", secret + "/NEW.ASC", kBoard},
      {"TO_OWN_NEW.ASC", "own/NEW.ASC", kBoard},
      {"root_folder", secret, kBoard},
      {"own_folder", "own", kBoard},
      {"CHAIN.ASC", "TO_ROOT.ASC", kRoot},
      {"CHAIN_BACK.ASC", "ROOTS.ASC", kBoard},
  };
  for (const auto& l : links) {
    const std::string path = board + "/" + l.name;
    ASSERT_EQ(symlink(l.text.c_str(), path.c_str()), 0) << l.name;
    // lchown changes the link itself; chown would go through it to the file, and fail on a
    // dangling one.
    ASSERT_EQ(lchown(path.c_str(), l.owner, l.owner), 0) << l.name;
  }
  // The refused path is expected with its folders' links resolved, so the comparison needs the
  // resolved board folder.
  const std::string board_path = std::filesystem::canonical(board).string();
  for (const auto& c : cases) {
    FileTarget target;
    const int error = ResolveTarget(board + "/" + c.name, target);
    EXPECT_EQ(error, c.followed ? 0 : EACCES) << c.what;
    EXPECT_EQ(target.untrusted_link, !c.followed) << c.what;
    if (!c.followed) {
      EXPECT_EQ(target.refused.path, board_path + "/" + c.refused) << c.what;
      EXPECT_EQ(target.refused.owner, kNobody) << c.what;
      // For TO_ROOT_NEW.ASC there is no file to own, so the 0 expected matches the owner of the
      // folder it would go in.
      EXPECT_EQ(target.refused.reached_owner, 0u) << c.what;
    }
  }
}

}  // namespace
}  // namespace quolvarn
