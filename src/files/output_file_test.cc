#include "files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/break_flag.h"
#include "files/temporary_file.h"
#include "files/text_file.h"
#include "tests/support/file_layer.h"
#include "tests/support/process_state.h"
#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::IsLink;
using testing::kBoardGroup;
using testing::kNobody;
using testing::kStranger;
using testing::Names;
using testing::ReadFileBytes;
using testing::RunAsUnprivileged;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteNew;
using testing::WriteUnderAFileSizeLimit;

TEST(WriteTargets, ADeviceIsWrittenThroughAndStaysADevice) {
  TempDir dir;
  // The null device's numbers, in a node of this test's own.
  if (mknod(dir.Join("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "mknod refused here (" << std::strerror(errno)
                 << "): no device node to write through";
  }
  ASSERT_EQ(symlink("null", dir.Join("LASTCALL.RIP").c_str()), 0);
  EXPECT_EQ(WriteNew(dir.Join("LASTCALL.RIP")), 0);
  struct stat st;
  ASSERT_EQ(lstat(dir.Join("null").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
  EXPECT_TRUE(IsLink(dir.Join("LASTCALL.RIP")));
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"LASTCALL.RIP", "null"}));
}

TEST(WriteTargets, AFifoIsWrittenThroughToItsReader) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Join("feed").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    received = ReadFileBytes(dir.Join("feed"));  // waits for the writer
  });
  const int result = WriteNew(dir.Join("feed"));
  reader.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(received, "new\r\n");
  struct stat st;
  ASSERT_EQ(lstat(dir.Join("feed").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"feed"}));
}

TEST(WriteTargets, ASocketIsNotReplaced) {
  TempDir dir;
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string path = dir.Join("board.sock");
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address),
            0);
  // A socket cannot be opened as a file: the drive is "not ready".
  EXPECT_EQ(WriteNew(path), DosNumber(dos::kDriveNotReady));
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"board.sock"}));
  close(server);
}

// In every folder, sticky or not, a link is followed only when its owner
// is the user running the program, root, or the owner of the file it leads
// to; for a link in place of a folder on the way as for one in place of
// the file. (Before, the rule held only in sticky folders that everybody
// may write to, as the kernel's protected-symlinks rule does, and a
// stranger's link elsewhere was followed.) A refused link leaves the file
// it leads to untouched.
TEST(WriteTargets, LinksAreFollowedOnlyFromTrustedOwners) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links owners";
  struct {
    const char* what;
    bool as_root;
    uid_t link_owner;
    uid_t victim_owner;
    mode_t folder_mode;
    bool folder_link;  // the link stands for the folder, not the file
    int result;
  } cases[] = {
      {"root, a stranger's link", true, kStranger, 0, 01777, false, 5},
      {"root, nobody's link", true, kNobody, 0, 01777, false, 5},
      {"root, its own link", true, 0, 0, 01777, false, 0},
      {"root, a stranger's link, not sticky", true, kStranger, 0, 0777, false,
       5},
      {"root, a stranger's link, a plain folder", true, kStranger, 0, 0755,
       false, 5},
      {"root, a stranger's link to the stranger's file", true, kStranger,
       kStranger, 0755, false, 0},
      {"nobody, its own link", false, kNobody, 0, 01777, false, 0},
      {"nobody, root's link", false, 0, kStranger, 01777, false, 0},
      {"nobody, a stranger's link", false, kStranger, 0, 01777, false, 5},
      {"nobody, a stranger's link, not sticky", false, kStranger, 0, 0777,
       false, 5},
      {"root, a stranger's folder link", true, kStranger, 0, 01777, true, 5},
      {"root, a stranger's folder link, a plain folder", true, kStranger, 0,
       0755, true, 5},
      {"root, its own folder link", true, 0, 0, 01777, true, 0},
      {"nobody, its own folder link", false, kNobody, 0, 01777, true, 0},
      {"nobody, a stranger's folder link", false, kStranger, 0, 01777, true, 5},
  };
  for (const auto& c : cases) {
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    const std::string shared = dir.Join("shared");
    const std::string elsewhere = dir.Join("elsewhere");
    mkdir(shared.c_str(), 0700);
    mkdir(elsewhere.c_str(), 0700);
    chmod(shared.c_str(), c.folder_mode);
    chmod(elsewhere.c_str(), 0777);
    const std::string victim = elsewhere + "/victim";
    WriteFileBytes(victim, "old");
    chmod(victim.c_str(), 0666);
    ASSERT_EQ(chown(victim.c_str(), c.victim_owner, static_cast<gid_t>(-1)), 0);
    if (c.folder_link) {
      ASSERT_EQ(
          chown(elsewhere.c_str(), c.victim_owner, static_cast<gid_t>(-1)), 0);
    }
    const std::string link =
        shared + (c.folder_link ? "/boards" : "/LASTCALL.ASC");
    const std::string name = c.folder_link ? link + "/victim" : link;
    ASSERT_EQ(symlink(c.folder_link ? elsewhere.c_str() : victim.c_str(),
                      link.c_str()),
              0);
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
    const int result =
        c.as_root ? WriteNew(name) : RunAsUnprivileged(WriteNew, name);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(ReadFileBytes(victim), c.result == 0 ? "new\r\n" : "old")
        << c.what;
    EXPECT_TRUE(IsLink(link)) << c.what;
    EXPECT_EQ(Names(elsewhere), (std::set<std::string>{"victim"})) << c.what;
  }
}

// A guarded file is refused whatever name leads to it, and so is a name,
// made or not yet, that a look in any capitalisation would find as it; a
// name guarded as such is refused in any capitals. Nothing is made.
TEST(WriteTargets, NoNameBecomesAGuardedFile) {
  TempDir dir;
  WriteFileBytes(dir.Join("quolvarn.cfg"), "settings");
  WriteFileBytes(dir.Join("Other.Cfg"), "another file");
  ASSERT_EQ(symlink("quolvarn.cfg", dir.Join("to-settings").c_str()), 0);
  ASSERT_EQ(symlink("QUOLVARN.CFG", dir.Join("dangling").c_str()), 0);
  const std::optional<FileId> settings = IdOfPath(dir.Join("quolvarn.cfg"));
  ASSERT_TRUE(settings.has_value());
  const std::vector<GuardedFile> guarded = {
      {settings, "the settings file"},
      {std::nullopt, "the caller log", {}, "laston.dat"},
  };
  const struct {
    const char* name;
    const char* why;  // "" when it may be written
  } cases[] = {
      {"to-settings", " is the settings file (the same file"},
      {"QUOLVARN.CFG", " would be found as the settings file"},
      {"dangling", " would be found as the settings file"},
      {"LASTON.DAT", " is named as the caller log is"},
      {"laston.dat", " is named as the caller log is"},
      {"OTHER.CFG", ""},
  };
  for (const auto& c : cases) {
    const std::set<std::string> before = Names(dir.path());
    OutputFile file;
    const FileStatus begun = file.Begin(dir.Join(c.name), guarded);
    if (*c.why == '\0') {
      EXPECT_TRUE(begun.ok()) << c.name;
      file.Abandon();
      continue;
    }
    EXPECT_EQ(begun.error, dos::kAccessDenied) << c.name;
    EXPECT_EQ(begun.system_error, 0) << c.name;
    ASSERT_EQ(begun.notices.size(), 1u) << c.name;
    EXPECT_NE(begun.notices[0].find(c.why), std::string::npos)
        << begun.notices[0];
    EXPECT_EQ(Names(dir.path()), before) << c.name;
  }
  EXPECT_EQ(ReadFileBytes(dir.Join("quolvarn.cfg")), "settings");
}

TEST(WriteTargets, ADanglingLinkGetsTheFileItNames) {
  TempDir dir;
  mkdir(dir.Join("display").c_str(), 0755);
  ASSERT_EQ(symlink("display/LASTCALL.ASC", dir.Join("LASTCALL.ASC").c_str()),
            0);
  EXPECT_EQ(WriteNew(dir.Join("LASTCALL.ASC")), 0);
  EXPECT_TRUE(IsLink(dir.Join("LASTCALL.ASC")));
  EXPECT_EQ(ReadFileBytes(dir.Join("display/LASTCALL.ASC")), "new\r\n");
  // A link into a folder that is not there is a path not found.
  ASSERT_EQ(symlink("gone/X.ASC", dir.Join("X.ASC").c_str()), 0);
  EXPECT_EQ(WriteNew(dir.Join("X.ASC")), DosNumber(dos::kPathNotFound));
}

// Linux gives no path for a working folder deeper than 4096 bytes; the
// link beside the program is followed all the same.
TEST(WriteTargets, LinksAreFollowedFromAWorkingFolderOfAnyDepth) {
  TempDir dir;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(90);
    // 25 levels of 201 bytes: 5025 bytes below the test's folder.
    const std::string level(200, 'd');
    for (int depth = 0; depth < 25; ++depth) {
      if (mkdir(level.c_str(), 0755) != 0 || chdir(level.c_str()) != 0) {
        _exit(91);
      }
    }
    if (mkdir("display", 0755) != 0) _exit(93);
    if (symlink("display/LASTCALL.ASC", "LASTCALL.ASC") != 0) _exit(94);
    int result = WriteNew("LASTCALL.ASC");
    if (result == 0 && !IsLink("LASTCALL.ASC")) result = 95;
    if (result == 0 && ReadFileBytes("display/LASTCALL.ASC") != "new\r\n") {
      result = 96;
    }
    // Taken down from the inside: the path is too long to be removed by
    // name from the top.
    unlink("display/LASTCALL.ASC");
    unlink("LASTCALL.ASC");
    rmdir("display");
    for (int depth = 0; depth < 25; ++depth) {
      if (chdir("..") != 0 || rmdir(level.c_str()) != 0) break;
    }
    _exit(result);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A bulletin with a second name: rewritten where it stands.
class InPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(path_, "old bulletin");
    ASSERT_EQ(link(path_.c_str(), other_name_.c_str()), 0);
    inode_ = Inode();
  }
  ino_t Inode() const {
    struct stat st;
    return stat(path_.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  void ExpectBothNamesHold(const std::string& bytes) const {
    EXPECT_EQ(ReadFileBytes(path_), bytes);
    EXPECT_EQ(ReadFileBytes(other_name_), bytes);
    EXPECT_EQ(Inode(), inode_);
    EXPECT_EQ(Names(dir_.path()),
              (std::set<std::string>{"LASTCALL.ASC", "SHOWN.ASC"}));
  }

  TempDir dir_;
  const std::string path_ = dir_.Join("LASTCALL.ASC");
  const std::string other_name_ = dir_.Join("SHOWN.ASC");
  ino_t inode_ = 0;
};

TEST_F(InPlace, EveryNameSeesTheNewText) {
  EXPECT_EQ(WriteNew(path_), 0);
  ExpectBothNamesHold("new\r\n");
}

TEST_F(InPlace, NothingIsWrittenBeforeClose) {
  {
    TextFile text;
    ASSERT_EQ(text.Create(path_), dos::kOk);
    ASSERT_EQ(text.Write(std::string(100000, 'x')), dos::kOk);
    ExpectBothNamesHold("old bulletin");
    // Dropped without Close, as when a failure stop unwinds.
  }
  ExpectBothNamesHold("old bulletin");
}

// Another run holds the file's lock: Close waits for it. Released, the new
// text goes in whole; a signal while waiting ends the wait with the file
// as it was.
TEST_F(InPlace, CloseWaitsForTheLockOfAnotherRun) {
  for (const bool interrupted : {false, true}) {
    WriteFileBytes(path_, "old bulletin");
    const int lock = open(path_.c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(lock);  // the lock stays with the test's own descriptor
      InstallBreakHandlers();
      _exit(WriteNew(path_));
    }
    ASSERT_TRUE(testing::WaitUntil([&] { return testing::WaitsForLock(pid); }));
    ExpectBothNamesHold("old bulletin");
    if (interrupted) {
      kill(pid, SIGTERM);
    } else {
      flock(lock, LOCK_UN);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(lock);
    ASSERT_TRUE(WIFEXITED(status)) << interrupted;
    EXPECT_EQ(WEXITSTATUS(status), interrupted ? kBreakExitCode : 0);
    ExpectBothNamesHold(interrupted ? "old bulletin" : "new\r\n");
  }
}

// The disk filling while a longer text makes room for itself (here a
// file-size limit): reported as 101, and the file holds its old text as it
// was (before, the first 1000 bytes of the new one).
TEST_F(InPlace, AFullDiskDuringTheFinalWriteIs101) {
  EXPECT_EQ(WriteUnderAFileSizeLimit(path_), DosNumber(dos::kDiskFull));
  ExpectBothNamesHold("old bulletin");
}

// The one temporary file in `folder` beside `target`, or "".
std::string TemporaryIn(const std::string& folder, const std::string& target) {
  std::string found;
  for (const std::string& name : Names(folder)) {
    if (name != target) found = name;
  }
  return found;
}

TEST(TemporaryFiles, HaveTheFinalModeAndGroupBeforeAnyByte) {
  struct {
    const char* what;
    bool old_file;
    mode_t old_mode;
    mode_t umask;
    mode_t mode;
  } cases[] = {
      {"new file, umask 022", false, 0, 022, 0644},
      {"new file, umask 077", false, 0, 077, 0600},
      {"new file, umask 0", false, 0, 0, 0666},
      {"old file", true, 0640, 077, 0640},
      {"old file, everybody's", true, 0666, 022, 0666},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.Join("LASTCALL.ASC");
    if (c.old_file) {
      WriteFileBytes(path, "old");
      chmod(path.c_str(), c.old_mode);
      if (geteuid() == 0) chown(path.c_str(), kNobody, kBoardGroup);
    }
    const mode_t saved = umask(c.umask);
    TextFile text;
    const DosError result = text.Create(path);
    umask(saved);
    ASSERT_EQ(result, dos::kOk) << c.what;
    const std::string temporary = TemporaryIn(dir.path(), "LASTCALL.ASC");
    EXPECT_TRUE(IsTemporaryName(temporary)) << c.what << ": " << temporary;
    struct stat st;
    ASSERT_EQ(stat(dir.Join(temporary).c_str(), &st), 0) << c.what;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.what;
    EXPECT_EQ(st.st_size, 0) << c.what;
    if (c.old_file && geteuid() == 0) {
      EXPECT_EQ(st.st_uid, kNobody) << c.what;
      EXPECT_EQ(st.st_gid, kBoardGroup) << c.what;
    }
    ASSERT_EQ(text.WriteLine("new"), dos::kOk);
    ASSERT_EQ(text.Close(), dos::kOk);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.what;
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"LASTCALL.ASC"}));
  }
}

// A user who may not give the old owner keeps the old group where the
// user belongs to it.
TEST(TemporaryFiles, KeepTheGroupWhenTheOwnerCannotBeKept) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make the board's group";
  TempDir dir;
  chmod(dir.path().c_str(), 0777);
  const std::string path = dir.Join("LASTCALL.ASC");
  WriteFileBytes(path, "old");
  chown(path.c_str(), 0, kBoardGroup);
  chmod(path.c_str(), 0664);
  EXPECT_EQ(RunAsUnprivileged(WriteNew, path, kBoardGroup), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(ReadFileBytes(path), "new\r\n");
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kBoardGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST(TemporaryFiles, TwoAtOnceGetDifferentNames) {
  TempDir dir;
  TextFile first, second;
  ASSERT_EQ(first.Create(dir.Join("LASTCALL.ASC")), dos::kOk);
  ASSERT_EQ(second.Create(dir.Join("LASTCALL.RIP")), dos::kOk);
  const std::set<std::string> names = Names(dir.path());
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) EXPECT_TRUE(IsTemporaryName(name));
}

// What a run killed half-way left behind goes at the next run in the same
// folder; a file being written by another run stays (its lock is held), as
// do other users' files and every name not exactly of the program's form
// (an earlier version also took any name of its letters and "-").
TEST(TemporaryFiles, StaleOnesAreRemovedByTheNextRun) {
  TempDir dir;
  struct {
    const char* name;
    bool locked;
    bool strangers;
    bool stays;
  } cases[] = {
      {".quolvarn-0123456789abcdef~", false, false, false},
      {".quolvarn-4242-0~", false, false, true},  // not of the program's form
      {".quolvarn-fedcba9876543210~", true, false, true},
      {".quolvarn-00000000000000aa~", false, true, true},
      {".quolvarn-notes.txt", false, false, true},
      {"notes~", false, false, true},
  };
  std::vector<int> locks;
  std::set<std::string> staying = {"LASTCALL.ASC"};
  for (const auto& c : cases) {
    if (c.strangers && geteuid() != 0) continue;  // no one else to own it
    const std::string path = dir.Join(c.name);
    WriteFileBytes(path, "half");
    if (c.strangers) chown(path.c_str(), kStranger, kBoardGroup);
    if (c.locked) {
      const int fd = open(path.c_str(), O_RDONLY);
      ASSERT_EQ(flock(fd, LOCK_EX), 0);
      locks.push_back(fd);
    }
    if (c.stays) staying.insert(c.name);
  }
  EXPECT_EQ(WriteNew(dir.Join("LASTCALL.ASC")), 0);
  EXPECT_EQ(Names(dir.path()), staying);
  for (int fd : locks) close(fd);
}

}  // namespace
}  // namespace quolvarn
