#include "files/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/break_flag.h"
#include "base/program_exit.h"
#include "files/record_file.h"
#include "report/failure_stop.h"
#include "tests/support/file_layer.h"
#include "tests/support/process_state.h"
#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::FileExists;
using testing::Names;
using testing::ReadFileBytes;
using testing::RunAsUnprivileged;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteNew;
using testing::WriteUnderAFileSizeLimit;

std::string ReadAllThrough(TextFile& file) {
  std::string bytes;
  int byte = 0;
  while (file.ReadByte(byte) == dos::kOk && byte >= 0)
    bytes += static_cast<char>(byte);
  return bytes;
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

TEST(FileNames, ANameTheSystemRefusesStopsWithItsNumber) {
  TempDir dir;
  TextFile text;
  EXPECT_EQ(text.Create(dir.Join(std::string(252, 'n') + ".ASC")),
            dos::kPathNotFound);
  EXPECT_EQ(text.last_errno(), ENAMETOOLONG);
  EXPECT_TRUE(Names(dir.path()).empty());
}

// The system would take a name only up to a NUL: such a name is refused
// whole with 3, for reading as for writing, and the file that its first
// part names is left alone.
TEST(FileNames, ANameHoldingANulIsRefusedWhole) {
  TempDir dir;
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), "settings");
  const std::string name = dir.Join(std::string("QUOLVARN.CFG\0.ASC", 17));
  TextFile written;
  EXPECT_EQ(written.Create(name), dos::kPathNotFound);
  EXPECT_FALSE(written.is_open());
  EXPECT_EQ(written.path(), name);
  TextFile read;
  EXPECT_EQ(read.OpenRead(name), dos::kPathNotFound);
  RecordFile records;
  EXPECT_EQ(records.Open(name, 92), dos::kPathNotFound);
  EXPECT_EQ(ReadFileBytes(dir.Join("QUOLVARN.CFG")), "settings");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"QUOLVARN.CFG"}));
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

namespace quolvarn {
namespace {

// The one read of a whole file: every byte up to the limit, else a status
// that says what failed, on which file, and why, as every program tells it.
TEST(WholeFile, ReadsUpToTheLimitAndGivesTheStatusOtherwise) {
  testing::TempDir dir;
  const std::string bytes(70000, '\xDB');
  testing::WriteFileBytes(dir.Join("big.asc"), bytes);
  testing::WriteFileBytes(dir.Join("too-big.asc"),
                          std::string(kMaxReadBytes + 1, 'x'));
  testing::WriteFileBytes(dir.Join("just.asc"),
                          std::string(kMaxReadBytes, 'x'));
  std::string read = "old";
  EXPECT_TRUE(ReadWholeFile(dir.Join("big.asc"), read).ok());
  EXPECT_EQ(read, bytes);
  EXPECT_TRUE(ReadWholeFile(dir.Join("just.asc"), read).ok());
  EXPECT_EQ(read.size(), kMaxReadBytes);

  const std::string real = std::filesystem::canonical(dir.path()).string();
  struct Case {
    std::string name;
    DosError error;
    int system_error;
    std::string path;
    size_t notices;
  } cases[] = {
      {dir.Join("missing"), dos::kFileNotFound, ENOENT, dir.Join("missing"), 0},
      {dir.path(), dos::kAccessDenied, EISDIR, real, 0},
      {dir.Join("big.asc/x"), dos::kPathNotFound, ENOTDIR,
       dir.Join("big.asc/x"), 0},
      {dir.Join("too-big.asc"), dos::kDiskFull, EFBIG, real + "/too-big.asc",
       1},
  };
  for (const Case& c : cases) {
    read = "old";
    const FileStatus status = ReadWholeFile(c.name, read);
    EXPECT_EQ(status.error, c.error) << c.name;
    EXPECT_EQ(status.system_error, c.system_error) << c.name;
    EXPECT_EQ(status.path, c.path) << c.name;
    EXPECT_EQ(status.notices.size(), c.notices) << c.name;
    EXPECT_EQ(read, "") << c.name;
  }
}

// Where only a regular file may be read (the settings), a FIFO is refused
// at once rather than waited for, and a link to an endless device is
// refused rather than read for ever; /dev/null is an empty file.
TEST(WholeFile, OnlyARegularFileWhereTheRulesSaySo) {
  testing::TempDir dir;
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.Join("zero").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", dir.Join("null").c_str()), 0);
  constexpr ReadRules kRegular = {.as_it_stands = true, .regular_only = true};
  std::string read;
  for (const char* name : {"fifo", "zero"}) {
    const FileStatus status = ReadWholeFile(dir.Join(name), read, kRegular);
    EXPECT_EQ(status.error, dos::kAccessDenied) << name;
    EXPECT_EQ(status.system_error, 0) << name;
    ASSERT_EQ(status.notices.size(), 1u) << name;
    EXPECT_NE(status.notices[0].find("only a regular file is read here"),
              std::string::npos)
        << status.notices[0];
  }
  EXPECT_NE(ReadWholeFile(dir.Join("zero"), read, kRegular)
                .notices[0]
                .find("leads to \"/dev/zero\", a character device"),
            std::string::npos);
  read = "old";
  EXPECT_TRUE(ReadWholeFile(dir.Join("null"), read, kRegular).ok());
  EXPECT_EQ(read, "");
}

// Root reads a settings file of another user's only as that user: met as
// root, such a file was put in place after the look that decided whose the
// board is (a swap in a shared folder), and is refused with 5, the file's
// owner named; a file of root's, or the same file without the rule, reads.
TEST(WholeFile, RootReadsOnlyItsOwnWhereTheRulesSaySo) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root: the rule is for files root reads";
  }
  testing::TempDir dir;
  testing::WriteFileBytes(dir.Join("roots"), "root's");
  testing::WriteFileBytes(dir.Join("others"), "another user's");
  ASSERT_EQ(chown(dir.Join("others").c_str(), 65534, 65534), 0);
  constexpr ReadRules kRootsOwn = {.as_it_stands = true,
                                   .roots_own_for_root = true};
  std::string read;
  EXPECT_TRUE(ReadWholeFile(dir.Join("roots"), read, kRootsOwn).ok());
  EXPECT_EQ(read, "root's");
  const FileStatus refused = ReadWholeFile(dir.Join("others"), read, kRootsOwn);
  EXPECT_EQ(refused.error, dos::kAccessDenied);
  ASSERT_EQ(refused.notices.size(), 1u);
  EXPECT_NE(refused.notices[0].find("belongs to the user \"nobody\", which it "
                                    "did not when this run of root's looked"),
            std::string::npos)
      << refused.notices[0];
  EXPECT_TRUE(
      ReadWholeFile(dir.Join("others"), read, {.as_it_stands = true}).ok());
  EXPECT_EQ(read, "another user's");
}

}  // namespace
}  // namespace quolvarn
