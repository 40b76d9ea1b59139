#include "files/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/break_flag.h"
#include "base/clock.h"
#include "base/program_exit.h"
#include "report/failure_stop.h"
#include "tests/support/process_state.h"
#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"
#include "tests/support/unprivileged.h"

namespace quolvarn {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

std::string ReadAllThrough(TextFile& file) {
  std::string bytes;
  int byte = 0;
  while (file.ReadByte(byte) == dos::kOk && byte >= 0)
    bytes += static_cast<char>(byte);
  return bytes;
}

using testing::kNobody;
using testing::RunAsUnprivileged;
constexpr gid_t kBoardGroup = 12345;  // a group of no account on the machine
constexpr uid_t kStranger = 12345;    // nor a user

// Writes 5000 bytes to `path` in a child whose files may hold only 1000
// (a full disk, as the file layer sees it); gives the DOS number of the
// write or the close, or -1 when the child did not end normally.
int WriteUnderAFileSizeLimit(const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    TextFile text;
    if (text.Create(path) != dos::kOk) _exit(1);
    DosError result = text.Write(std::string(5000, 'x'));
    if (result == dos::kOk) result = text.Close();
    _exit(DosNumber(result));
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

TEST(DosErrors, OpeningForReading) {
  TempDir dir;
  WriteFileBytes(dir.Join("present"), "x");
  mkdir(dir.Join("folder").c_str(), 0755);
  struct {
    std::string path;
    DosError error;
    int system_error;  // what the file keeps beside the DOS number
  } cases[] = {
      {dir.Join("present"), dos::kOk, 0},
      {dir.Join("missing"), dos::kFileNotFound, ENOENT},
      {dir.Join("no-such-dir/file"), dos::kPathNotFound, ENOENT},
      {dir.Join("present/file"), dos::kPathNotFound, ENOTDIR},
      {dir.Join("folder"), dos::kAccessDenied, EISDIR},
      {dir.Join(std::string(300, 'n')), dos::kPathNotFound, ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    TextFile text;
    EXPECT_EQ(text.OpenRead(c.path), c.error) << c.path;
    EXPECT_EQ(text.last_errno(), c.system_error) << c.path;
    RecordFile records;
    EXPECT_EQ(records.Open(c.path, 92), c.error) << c.path;
    EXPECT_EQ(records.last_errno(), c.system_error) << c.path;
  }
}

TEST(DosErrors, TheFileTellsThePathAfterItsLinks) {
  TempDir dir;
  const std::string real_dir = std::filesystem::canonical(dir.path());
  mkdir(dir.Join("display").c_str(), 0755);
  WriteFileBytes(dir.Join("display/laston.dat"), std::string(92, '\0'));
  symlink("display/laston.dat", dir.Join("laston.dat").c_str());
  symlink("display/gone.asc", dir.Join("dangling.asc").c_str());

  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), dos::kOk);
  EXPECT_EQ(records.path(), real_dir + "/display/laston.dat");
  EXPECT_EQ(records.name(), dir.Join("laston.dat"));
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("laston.dat")), dos::kOk);
  EXPECT_EQ(text.path(), real_dir + "/display/laston.dat");
  TextFile bulletin;
  ASSERT_EQ(bulletin.Create(dir.Join("laston.dat")), dos::kOk);
  EXPECT_EQ(bulletin.path(), real_dir + "/display/laston.dat");
  bulletin.Abandon();
  TextFile missing;
  EXPECT_EQ(missing.OpenRead(dir.Join("dangling.asc")), dos::kFileNotFound);
  EXPECT_EQ(missing.last_errno(), ENOENT);
}

TEST(DosErrors, CreatingForWriting) {
  TempDir dir;
  mkdir(dir.Join("folder").c_str(), 0755);
  WriteFileBytes(dir.Join("plain"), "x");
  symlink("loop", dir.Join("loop").c_str());
  symlink(dir.Join("folder").c_str(), dir.Join("to-folder").c_str());
  struct {
    std::string path;
    DosError error;
  } cases[] = {
      {dir.Join("new.asc"), dos::kOk},
      {dir.Join("folder/../folder/./new.asc"), dos::kOk},
      {dir.Join("to-folder/new.asc"), dos::kOk},
      {dir.Join("no-such-dir/new.asc"), dos::kPathNotFound},
      {dir.Join("plain/new.asc"), dos::kPathNotFound},
      {dir.Join("loop"), dos::kPathNotFound},
      {dir.Join("folder"), dos::kAccessDenied},
      {dir.Join("folder/"), dos::kAccessDenied},
      {dir.Join("folder/.."), dos::kAccessDenied},
      {dir.Join("to-folder"), dos::kAccessDenied},
      {"", dos::kPathNotFound},
  };
  for (const auto& c : cases) {
    TextFile text;
    EXPECT_EQ(text.Create(c.path), c.error) << c.path;
  }
}

TEST(DosErrors, ReadOnlyTargetIsRefusedBeforeAnythingIsWritten) {
  // Root is not stopped by permissions: the check runs as "nobody" then.
  TempDir dir;
  chmod(dir.path().c_str(), 0777);
  const std::string path = dir.Join("locked.asc");
  WriteFileBytes(path, "old");
  chmod(path.c_str(), 0444);
  const int result = RunAsUnprivileged(
      [](const std::string& target) {
        TextFile text;
        return DosNumber(text.Create(target));
      },
      path);
  EXPECT_EQ(result, DosNumber(dos::kAccessDenied));
  EXPECT_EQ(ReadFileBytes(path), "old");
}

TEST(DosErrors, ErrnoTable) {
  struct {
    int error;
    int dos;
  } cases[] = {{ENOTDIR, 3},  {ENAMETOOLONG, 3}, {EMFILE, 4},  {ENFILE, 4},
               {EACCES, 5},   {EPERM, 5},        {EISDIR, 5},  {ENOSPC, 101},
               {EDQUOT, 101}, {EFBIG, 101},      {EROFS, 150}, {ENXIO, 152},
               {ENODEV, 152}, {EIO, 162},        {EINTR, 255}};
  for (const auto& c : cases) {
    EXPECT_EQ(DosNumber(DosErrorFromErrno(c.error, "/")), c.dos) << c.error;
  }
}

TEST(TextFileWrite, WritesBytesUnchangedWithCrLf) {
  TempDir dir;
  TextFile text;
  ASSERT_EQ(text.Create(dir.Join("out.asc")), dos::kOk);
  EXPECT_EQ(text.Write("|01\xDA\xC4"), dos::kOk);
  EXPECT_EQ(text.WriteLine(" %PA"), dos::kOk);
  EXPECT_EQ(text.WriteLine(), dos::kOk);
  EXPECT_EQ(text.Write(std::string(10000, '\xB3')), dos::kOk);
  EXPECT_EQ(text.Close(), dos::kOk);
  EXPECT_EQ(ReadFileBytes(dir.Join("out.asc")),
            "|01\xDA\xC4 %PA\r\n\r\n" + std::string(10000, '\xB3'));
}

TEST(TextFileWrite, TargetChangesOnlyWhenClosedComplete) {
  TempDir dir;
  const std::string path = dir.Join("LASTCALL.ASC");
  WriteFileBytes(path, "previous bulletin");
  {
    TextFile text;
    ASSERT_EQ(text.Create(path), dos::kOk);
    ASSERT_EQ(text.Write(std::string(20000, 'x')), dos::kOk);
    EXPECT_EQ(ReadFileBytes(path), "previous bulletin");
    // Dropped without Close, as when a failure stop unwinds.
  }
  EXPECT_EQ(ReadFileBytes(path), "previous bulletin");
  // No temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(TextFileWrite, ReplacingKeepsTheTargetsPermissions) {
  TempDir dir;
  const std::string path = dir.Join("LASTCALL.ASC");
  WriteFileBytes(path, "old");
  chmod(path.c_str(), 0640);
  TextFile text;
  ASSERT_EQ(text.Create(path), dos::kOk);
  ASSERT_EQ(text.WriteLine("new"), dos::kOk);
  ASSERT_EQ(text.Close(), dos::kOk);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadFileBytes(path), "new\r\n");
}

// Boards often link the bulletin into their display folder: the link must
// stay a link and the file it names must get the new bulletin.
TEST(TextFileWrite, ALinkedTargetIsReplacedWhereItPoints) {
  TempDir dir;
  mkdir(dir.Join("display").c_str(), 0755);
  WriteFileBytes(dir.Join("display/LASTCALL.ASC"), "old");
  ASSERT_EQ(symlink("display/LASTCALL.ASC", dir.Join("LASTCALL.ASC").c_str()),
            0);
  TextFile text;
  ASSERT_EQ(text.Create(dir.Join("LASTCALL.ASC")), dos::kOk);
  ASSERT_EQ(text.WriteLine("new"), dos::kOk);
  ASSERT_EQ(text.Close(), dos::kOk);
  struct stat st;
  ASSERT_EQ(lstat(dir.Join("LASTCALL.ASC").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileBytes(dir.Join("display/LASTCALL.ASC")), "new\r\n");
}

// The temporary file's name must not push a long but legal name over the
// system's limit for one name.
TEST(TextFileWrite, NamesUpToTheLimitCanBeWritten) {
  TempDir dir;
  const std::string name = dir.Join(std::string(251, 'B') + ".ASC");
  TextFile text;
  ASSERT_EQ(text.Create(name), dos::kOk);
  ASSERT_EQ(text.WriteLine("x"), dos::kOk);
  ASSERT_EQ(text.Close(), dos::kOk);
  EXPECT_EQ(ReadFileBytes(name), "x\r\n");
}

// A board folder owned by the host with group-writable bulletins: no new
// file may be made there, but the bulletin itself is still rewritten.
TEST(TextFileWrite, AWritableFileInAFolderThatTakesNoNewFileIsRewritten) {
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  const std::string board = dir.Join("board");
  mkdir(board.c_str(), 0755);
  const std::string path = board + "/LASTCALL.ASC";
  WriteFileBytes(path, "old bulletin");
  chmod(path.c_str(), 0666);
  chmod(board.c_str(), 0555);
  const int result = RunAsUnprivileged(
      [](const std::string& target) {
        TextFile text;
        DosError code = text.Create(target);
        if (code == dos::kOk) code = text.WriteLine("new");
        if (code == dos::kOk) code = text.Close();
        return DosNumber(code);
      },
      path);
  // A new file there is refused, as creating it in place would be.
  const int refused = RunAsUnprivileged(
      [](const std::string& target) {
        TextFile text;
        return DosNumber(text.Create(target));
      },
      board + "/NEW.ASC");
  chmod(board.c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(path), "new\r\n");
  EXPECT_EQ(refused, DosNumber(dos::kAccessDenied));
}

// A file-size limit makes the disk "full"; the failed write is reported as
// 101 and the old file survives. Run in a child so the limit stays there.
TEST(TextFileWrite, FullDiskIs101AndLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.Join("LASTCALL.ASC");
  WriteFileBytes(path, "previous bulletin");
  EXPECT_EQ(WriteUnderAFileSizeLimit(path), DosNumber(dos::kDiskFull));
  EXPECT_EQ(ReadFileBytes(path), "previous bulletin");
}

TEST(TextFileRead, GivesEveryByteThenEnd) {
  TempDir dir;
  const std::string bytes("a\r\nb\x1A\x00\xFF", 7);
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), bytes);
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("QUOLVARN.CFG")), dos::kOk);
  int peeked = 0;
  ASSERT_EQ(text.PeekByte(peeked), dos::kOk);
  EXPECT_EQ(peeked, 'a');
  EXPECT_EQ(ReadAllThrough(text), bytes);
  int byte = 0;
  EXPECT_EQ(text.ReadByte(byte), dos::kOk);
  EXPECT_EQ(byte, -1);
  EXPECT_EQ(text.Close(), dos::kOk);
}

TEST(TextFileRead, WritingAFileOpenForReadingIsRefused) {
  TempDir dir;
  WriteFileBytes(dir.Join("f"), "x");
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("f")), dos::kOk);
  EXPECT_EQ(text.Write("y"), dos::kNotOpenForOutput);
  TextFile closed;
  EXPECT_EQ(closed.Write("y"), dos::kFileNotOpen);
  int byte;
  EXPECT_EQ(closed.ReadByte(byte), dos::kFileNotOpen);
}

TEST(RecordFileRead, WholeRecordsOrShortRead) {
  TempDir dir;
  std::string log(92 * 2 + 50, '\0');
  for (size_t i = 0; i < log.size(); ++i)
    log[i] = static_cast<char>(i / 92 + 1);
  WriteFileBytes(dir.Join("laston.dat"), log);
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), dos::kOk);
  char record[92];
  for (int index : {1, 0}) {
    ASSERT_EQ(records.Seek(index), dos::kOk);
    ASSERT_EQ(records.Read(record), dos::kOk) << index;
    EXPECT_EQ(record[0], index + 1);
    EXPECT_EQ(record[91], index + 1);
  }
  EXPECT_EQ(records.Seek(2), dos::kOk);
  EXPECT_EQ(records.Read(record), dos::kReadShort);  // cut-off record
  EXPECT_EQ(records.Seek(1000), dos::kOk);           // beyond the end is fine
  EXPECT_EQ(records.Read(record), dos::kReadShort);
  EXPECT_EQ(records.Close(), dos::kOk);
}

TEST(RecordFileRead, EmptyLogOpensAndFirstReadIsShort) {
  TempDir dir;
  WriteFileBytes(dir.Join("laston.dat"), "");
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), dos::kOk);
  char record[92];
  ASSERT_EQ(records.Seek(0), dos::kOk);
  EXPECT_EQ(records.Read(record), dos::kReadShort);
}

TEST(CaseInsensitiveNames, FilesAreFoundAndReplacedUnderTheirOwnNames) {
  TempDir dir;
  mkdir(dir.Join("DATA").c_str(), 0755);
  WriteFileBytes(dir.Join("DATA/LASTON.DAT"), std::string(92, 'u'));
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("data\\laston.dat"), 92), dos::kOk);
  EXPECT_EQ(records.name(), dir.Join("DATA/LASTON.DAT"));
  char record[92];
  ASSERT_EQ(records.Read(record), dos::kOk);
  EXPECT_EQ(std::string(record, 92), std::string(92, 'u'));

  EXPECT_TRUE(records.notices().empty());

  // The exact name comes first.
  WriteFileBytes(dir.Join("DATA/laston.dat"), "lower");
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("DATA/laston.dat")), dos::kOk);
  EXPECT_EQ(ReadAllThrough(text), "lower");
  // Of names in other capitals, the one in capitals, and the file says so.
  ASSERT_EQ(text.OpenRead(dir.Join("DATA/Laston.Dat")), dos::kOk);
  EXPECT_EQ(text.name(), dir.Join("DATA/LASTON.DAT"));
  EXPECT_EQ(text.notices().size(), 1u);
  EXPECT_EQ(text.OpenRead(dir.Join("data/missing.dat")), dos::kFileNotFound);
  EXPECT_EQ(text.OpenRead(dir.Join("nodir/laston.dat")), dos::kPathNotFound);

  // An existing file is replaced where it is; a new one takes the name as
  // given, in the folder that is there.
  WriteFileBytes(dir.Join("DATA/LASTCALL.ASC"), "old");
  for (const char* name : {"data/lastcall.asc", "Data\\New.Asc"}) {
    TextFile bulletin;
    ASSERT_EQ(bulletin.Create(dir.Join(name)), dos::kOk) << name;
    ASSERT_EQ(bulletin.Write("new"), dos::kOk) << name;
    ASSERT_EQ(bulletin.Close(), dos::kOk) << name;
  }
  EXPECT_EQ(ReadFileBytes(dir.Join("DATA/LASTCALL.ASC")), "new");
  EXPECT_EQ(ReadFileBytes(dir.Join("DATA/New.Asc")), "new");
  std::set<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(dir.Join("DATA"))) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"LASTCALL.ASC", "LASTON.DAT",
                                          "New.Asc", "laston.dat"}));
}

// ---- Where a written file goes ---------------------------------------------

// Every name in `folder`.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// What the bulletin writer does with a file, start to end.
// Gives the DOS number, which a child also exits with.
int WriteNew(const std::string& path) {
  TextFile text;
  DosError result = text.Create(path);
  if (result == dos::kOk) result = text.WriteLine("new");
  if (result == dos::kOk) result = text.Close();
  return DosNumber(result);
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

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

// In a sticky folder that everybody may write to (/tmp, a shared upload
// folder) a link is followed only when its owner is the user running the
// program or the folder's owner, as the kernel's protected-symlinks rule
// has it; elsewhere every link is followed. The rule holds for a link in
// place of a folder on the way as for one in place of the file, whatever
// the system's own setting.
TEST(WriteTargets, LinksInASharedFolderAreFollowedOnlyFromTrustedOwners) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links owners";
  struct {
    const char* what;
    bool as_root;
    uid_t link_owner;
    mode_t folder_mode;
    bool folder_link;  // the link stands for the folder, not the file
    int result;
  } cases[] = {
      {"root, a stranger's link", true, kStranger, 01777, false, 5},
      {"root, nobody's link", true, kNobody, 01777, false, 5},
      {"root, its own link", true, 0, 01777, false, 0},
      {"root, a stranger's link, not sticky", true, kStranger, 0777, false, 0},
      {"nobody, its own link", false, kNobody, 01777, false, 0},
      {"nobody, the folder owner's link", false, 0, 01777, false, 0},
      {"nobody, a stranger's link", false, kStranger, 01777, false, 5},
      {"root, a stranger's folder link", true, kStranger, 01777, true, 5},
      {"root, its own folder link", true, 0, 01777, true, 0},
      {"nobody, its own folder link", false, kNobody, 01777, true, 0},
      {"nobody, a stranger's folder link", false, kStranger, 01777, true, 5},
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

// ---- Rewriting in place
// ------------------------------------------------------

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

// The one failure left after the text is complete: the disk filling during
// the final write (here a file-size limit). It is reported as 101; the
// file then holds what fitted.
TEST_F(InPlace, AFullDiskDuringTheFinalWriteIs101) {
  EXPECT_EQ(WriteUnderAFileSizeLimit(path_), DosNumber(dos::kDiskFull));
  ExpectBothNamesHold(std::string(1000, 'x'));
}

// ---- Temporary files
// ---------------------------------------------------------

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
    EXPECT_TRUE(testing::MatchesPattern(temporary, ".quolvarn-[0-9a-v]{16}~"))
        << c.what << ": " << temporary;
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
// do other users' files and other names.
TEST(TemporaryFiles, StaleOnesAreRemovedByTheNextRun) {
  TempDir dir;
  struct {
    const char* name;
    bool locked;
    bool strangers;
    bool stays;
  } cases[] = {
      {".quolvarn-0123456789abcdef~", false, false, false},
      {".quolvarn-4242-0~", false, false, false},  // an earlier run's naming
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

// ---- File names and the caller log
// --------------------------------------------

TEST(FileNames, ANameTheSystemRefusesStopsWithItsNumber) {
  TempDir dir;
  TextFile text;
  EXPECT_EQ(text.Create(dir.Join(std::string(252, 'n') + ".ASC")),
            dos::kPathNotFound);
  EXPECT_EQ(text.last_errno(), ENAMETOOLONG);
  EXPECT_TRUE(Names(dir.path()).empty());
}

// No name, however it leads there, gets a bulletin written over the log.
TEST(FileNames, TheCallerLogIsNeverWritten) {
  TempDir dir;
  const std::string log = dir.Join("laston.dat");
  const std::string records(92 * 3, 'r');
  WriteFileBytes(log, records);
  ASSERT_EQ(link(log.c_str(), dir.Join("HARD.ASC").c_str()), 0);
  ASSERT_EQ(symlink("laston.dat", dir.Join("SOFT.ASC").c_str()), 0);
  RecordFile file;
  ASSERT_EQ(file.Open(log, 92), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);  // still known once closed
  ASSERT_TRUE(file.id().has_value());
  for (const char* name : {"laston.dat", "HARD.ASC", "SOFT.ASC"}) {
    TextFile text;
    EXPECT_EQ(text.Create(dir.Join(name), file.id()), dos::kAccessDenied)
        << name;
    EXPECT_FALSE(text.is_open()) << name;
  }
  EXPECT_EQ(ReadFileBytes(log), records);
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{"HARD.ASC", "SOFT.ASC", "laston.dat"}));
  TextFile other;
  EXPECT_EQ(other.Create(dir.Join("LASTCALL.ASC"), file.id()), dos::kOk);
}

// ---- Waits on outside input and Ctrl-Break
// -------------------------------------

// Records are read by position, which a FIFO has not: opening one does not
// wait for its writer, and reading fails.
TEST(Waits, AFifoCallerLogOpensAtOnceAndFailsToRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Join("laston.dat").c_str(), 0600), 0);
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), dos::kOk);
  char record[92];
  ASSERT_EQ(records.Seek(0), dos::kOk);
  EXPECT_EQ(records.Read(record), dos::kGeneralFailure);
  EXPECT_EQ(records.last_errno(), ESPIPE);
}

// Opening a FIFO waits for its writer; each of the break signals ends the
// wait with kBreak.
TEST(Waits, BreakEndsTheWaitForAFifosWriter) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TempDir dir;
    const std::string fifo = dir.Join("QUOLVARN.CFG");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      InstallBreakHandlers();
      TextFile text;
      _exit(DosNumber(text.OpenRead(fifo)));
    }
    ASSERT_TRUE(testing::WaitUntil([&] {
      return testing::CatchesSignal(pid, signal) &&
             testing::WaitsInSystemCall(pid, SYS_openat);
    }));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), kBreakExitCode) << signal;
  }
}

// The signal that comes just before the wait begins (between the look at
// the flag and the open): the wait must still end, not last until a writer
// comes. Here the signal is raised before the open, the widest such gap.
TEST(Waits, ABreakJustBeforeTheWaitStillEndsIt) {
  TempDir dir;
  const std::string fifo = dir.Join("QUOLVARN.CFG");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    InstallBreakHandlers();
    raise(SIGTERM);
    TextFile text;
    _exit(DosNumber(text.OpenRead(fifo)));
  }
  // Bounded: a child that never ends is killed and the test fails.
  int status = 0;
  const bool ended =
      testing::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "the wait for the FIFO's writer did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kBreakExitCode);
}

// A file without end is read until Ctrl-Break.
TEST(Waits, BreakEndsReading) {
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), std::string(10000, 'x'));
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("QUOLVARN.CFG")), dos::kOk);
  int byte = 0;
  ASSERT_EQ(text.ReadByte(byte), dos::kOk);
  RequestBreak();
  // What is buffered still reads; the next fill stops.
  DosError result = dos::kOk;
  int bytes = 1;
  while ((result = text.ReadByte(byte)) == dos::kOk && byte >= 0) ++bytes;
  ClearBreak();
  EXPECT_EQ(result, dos::kBreak);
  EXPECT_LT(bytes, 10000);
  try {
    CheckIo(result);
    FAIL() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
    EXPECT_EQ(exit.message, "");
  }
}

}  // namespace
}  // namespace quolvarn
