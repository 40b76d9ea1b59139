/*
 * Exercises the text and record file classes on real files in temporary directories, checking the
 * DOS number a call returns, the errno kept beside it and the bytes left on disk. Written files
 * are followed from Create through buffered writes to Close, or dropped on the way, and the target
 * is then read back separately from the class. Cases that depend on file permissions or a
 * file-size limit run in a forked child, which hands its result back as its exit code. The last
 * tests check the text and exit code of the failure stop.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/program_exit.h"
#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Stops at a failure as well as at the end (-1), so a read error shows up to the caller as missing
// bytes. Reading starts at the file's current position.
std::string ReadAllThrough(TextFile& file) {
  std::string bytes;
  int byte = 0;
  while (file.ReadByte(byte) == 0 && byte >= 0)
    bytes += static_cast<char>(byte);
  return bytes;
}

// Runs `body` in a child process as a user that file permissions do stop
// (itself when it is not root, else "nobody"); returns its exit code.
int RunAsUnprivileged(int (*body)(const std::string&), const std::string& arg) {
  // The change of user cannot be taken back, so it is made in a child and the test process keeps
  // its own rights.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once the user is no longer root, setgid would be refused. 99 is none
    // of the DOS numbers, so a failed switch cannot pass for a result of `body`.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    // _exit leaves out the exit handlers and static destructors the child inherited. An exit code
    // holds 8 bits, enough for the DOS numbers, whose largest is 162.
    _exit(body(arg));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no DOS number equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DosErrors, OpeningForReading) {
  TempDir dir;
  WriteFileBytes(dir.Join("present"), "x");
  mkdir(dir.Join("folder").c_str(), 0755);
  // ENOENT stands for two DOS numbers: "missing" lies in a folder that exists and gives 2,
  // "no-such-dir/file" does not and gives 3. The folder itself can be opened read-only, so its
  // EISDIR comes from the fstat check afterwards. The name of 300 bytes is over Linux's limit of
  // 255.
  struct {
    std::string path;
    int error;
    int system_error;  // what the file keeps beside the DOS number
  } cases[] = {
      {dir.Join("present"), 0, 0},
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
  // The temporary directory may itself be reached through a link. path() reports the place after
  // links, so the expected value has to be resolved too.
  const std::string real_dir = std::filesystem::canonical(dir.path());
  mkdir(dir.Join("display").c_str(), 0755);
  WriteFileBytes(dir.Join("display/laston.dat"), std::string(92, '\0'));
  symlink("display/laston.dat", dir.Join("laston.dat").c_str());
  // The link exists but its target does not: opening it gives ENOENT, and since the folder holding
  // the link is there, the DOS number is 2 and not 3.
  symlink("display/gone.asc", dir.Join("dangling.asc").c_str());

  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), 0);
  EXPECT_EQ(records.path(), real_dir + "/display/laston.dat");
  EXPECT_EQ(records.name(), dir.Join("laston.dat"));
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("laston.dat")), 0);
  EXPECT_EQ(text.path(), real_dir + "/display/laston.dat");
  TextFile bulletin;
  // The open descriptor here belongs to the temporary file, so Create takes path() from the
  // resolved target instead of asking the descriptor.
  ASSERT_EQ(bulletin.Create(dir.Join("laston.dat")), 0);
  EXPECT_EQ(bulletin.path(), real_dir + "/display/laston.dat");
  bulletin.Abandon();
  TextFile missing;
  EXPECT_EQ(missing.OpenRead(dir.Join("dangling.asc")), dos::kFileNotFound);
  EXPECT_EQ(missing.last_errno(), ENOENT);
}

// The folder is refused by the stat at the start of Create, while the missing directory only shows
// when the temporary file cannot be made. The file that succeeds is never closed, so its
// destructor drops it.
TEST(DosErrors, CreatingForWriting) {
  TempDir dir;
  mkdir(dir.Join("folder").c_str(), 0755);
  struct {
    std::string path;
    int error;
  } cases[] = {
      {dir.Join("new.asc"), 0},
      {dir.Join("no-such-dir/new.asc"), dos::kPathNotFound},
      {dir.Join("folder"), dos::kAccessDenied},
  };
  for (const auto& c : cases) {
    TextFile text;
    EXPECT_EQ(text.Create(c.path), c.error) << c.path;
  }
}

TEST(DosErrors, ReadOnlyTargetIsRefusedBeforeAnythingIsWritten) {
  // Root is not stopped by permissions: the check runs as "nobody" then.
  TempDir dir;
  // Anyone may create files in this folder, so the refusal has to come from Create's trial opening
  // of the target and not from making the temporary file.
  chmod(dir.path().c_str(), 0777);
  const std::string path = dir.Join("locked.asc");
  WriteFileBytes(path, "old");
  chmod(path.c_str(), 0444);
  const int result = RunAsUnprivileged(
      [](const std::string& target) {
        TextFile text;
        return text.Create(target);
      },
      path);
  EXPECT_EQ(result, dos::kAccessDenied);
  EXPECT_EQ(ReadFileBytes(path), "old");
}

// ENOENT is left out because its number depends on the path; for the values here "/" is not looked
// at. EIO has no case of its own and falls to the default, 162.
TEST(DosErrors, ErrnoTable) {
  struct {
    int error;
    int dos;
  } cases[] = {{ENOTDIR, 3},  {ENAMETOOLONG, 3}, {EMFILE, 4},  {ENFILE, 4},
               {EACCES, 5},   {EPERM, 5},        {EISDIR, 5},  {ENOSPC, 101},
               {EDQUOT, 101}, {EFBIG, 101},      {EROFS, 150}, {ENXIO, 152},
               {ENODEV, 152}, {EIO, 162}};
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.error, "/"), c.dos) << c.error;
  }
}

TEST(TextFileWrite, WritesBytesUnchangedWithCrLf) {
  TempDir dir;
  TextFile text;
  ASSERT_EQ(text.Create(dir.Join("out.asc")), 0);
  EXPECT_EQ(text.Write("|01\xDA\xC4"), 0);
  EXPECT_EQ(text.WriteLine(" %PA"), 0);
  EXPECT_EQ(text.WriteLine(), 0);
  // This crosses the 4096-byte buffer. 13 bytes are waiting already, so 4083 fill it, a second
  // 4096 follow after a flush, and the last 1821 reach the file at Close.
  EXPECT_EQ(text.Write(std::string(10000, '\xB3')), 0);
  EXPECT_EQ(text.Close(), 0);
  EXPECT_EQ(ReadFileBytes(dir.Join("out.asc")),
            "|01\xDA\xC4 %PA\r\n\r\n" + std::string(10000, '\xB3'));
}

TEST(TextFileWrite, TargetChangesOnlyWhenClosedComplete) {
  TempDir dir;
  const std::string path = dir.Join("LASTCALL.ASC");
  WriteFileBytes(path, "previous bulletin");
  {
    TextFile text;
    ASSERT_EQ(text.Create(path), 0);
    // 20000 bytes force four flushes of 4096, so data has really gone out to the temporary file
    // when the target is compared.
    ASSERT_EQ(text.Write(std::string(20000, 'x')), 0);
    EXPECT_EQ(ReadFileBytes(path), "previous bulletin");
    // Dropped without Close, as when a failure stop unwinds.
  }
  EXPECT_EQ(ReadFileBytes(path), "previous bulletin");
  // No temporary file is left behind.
  int entries = 0;
  // The iterator lists hidden names too, so a leftover temporary file, whose name starts with a
  // dot, would raise the count to 2.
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
  ASSERT_EQ(text.Create(path), 0);
  ASSERT_EQ(text.WriteLine("new"), 0);
  ASSERT_EQ(text.Close(), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The temporary file is created with 0666 less the umask; 0640 comes from the fchmod in Create,
  // which the umask does not touch.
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
  ASSERT_EQ(text.Create(dir.Join("LASTCALL.ASC")), 0);
  ASSERT_EQ(text.WriteLine("new"), 0);
  ASSERT_EQ(text.Close(), 0);
  struct stat st;
  // lstat looks at the link itself. A rename onto the link's own name would have put a regular
  // file here.
  ASSERT_EQ(lstat(dir.Join("LASTCALL.ASC").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileBytes(dir.Join("display/LASTCALL.ASC")), "new\r\n");
}

// The temporary file's name must not push a long but legal name over the
// system's limit for one name.
TEST(TextFileWrite, NamesUpToTheLimitCanBeWritten) {
  TempDir dir;
  // 251 + 4 = 255 bytes, the longest single name Linux allows. Adding even one character to it for
  // the temporary name would fail.
  const std::string name = dir.Join(std::string(251, 'B') + ".ASC");
  TextFile text;
  ASSERT_EQ(text.Create(name), 0);
  ASSERT_EQ(text.WriteLine("x"), 0);
  ASSERT_EQ(text.Close(), 0);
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
  // Taken away last, because the bulletin has to be created in the folder first. Read and search
  // rights stay, so the child can still reach the file.
  chmod(board.c_str(), 0555);
  const int result = RunAsUnprivileged(
      [](const std::string& target) {
        // The trial opening succeeds but the temporary file is refused, so Create truncates the
        // bulletin in place. Close then has nothing to rename.
        TextFile text;
        int code = text.Create(target);
        if (code == 0) code = text.WriteLine("new");
        if (code == 0) code = text.Close();
        return code;
      },
      path);
  // A new file there is refused, as creating it in place would be.
  const int refused = RunAsUnprivileged(
      [](const std::string& target) {
        // With no existing file to fall back on, the refusal of the temporary file is the result.
        TextFile text;
        return text.Create(target);
      },
      board + "/NEW.ASC");
  // Removing a file needs write permission on its folder, so this is restored before the temporary
  // directory goes.
  chmod(board.c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(path), "new\r\n");
  EXPECT_EQ(refused, dos::kAccessDenied);
}

// A file-size limit makes the disk "full"; the failed write is reported as
// 101 and the old file survives. Run in a child so the limit stays there.
TEST(TextFileWrite, FullDiskIs101AndLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.Join("LASTCALL.ASC");
  WriteFileBytes(path, "previous bulletin");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default SIGXFSZ would kill the child. Ignored, it lets the write fail with EFBIG, which
    // maps to 101.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    TextFile text;
    if (text.Create(path) != 0) _exit(1);
    // The first flush offers 4096 bytes, 1000 are taken and the next attempt fails, so the error
    // already comes from Write and Close is skipped.
    int result = text.Write(std::string(5000, 'x'));
    if (result == 0) result = text.Close();
    _exit(result);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), dos::kDiskFull);
  EXPECT_EQ(ReadFileBytes(path), "previous bulletin");
}

TEST(TextFileRead, GivesEveryByteThenEnd) {
  TempDir dir;
  // The length is given because the text holds a zero byte. 0x1A must pass as ordinary data, and
  // 0xFF must arrive as 255, not as the -1 that marks the end.
  const std::string bytes("a\r\nb\x1A\x00\xFF", 7);
  WriteFileBytes(dir.Join("QUOLVARN.CFG"), bytes);
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("QUOLVARN.CFG")), 0);
  int peeked = 0;
  ASSERT_EQ(text.PeekByte(peeked), 0);
  EXPECT_EQ(peeked, 'a');
  EXPECT_EQ(ReadAllThrough(text), bytes);
  int byte = 0;
  // The end is no failure: the call returns 0 and can be repeated, with -1 in `byte`.
  EXPECT_EQ(text.ReadByte(byte), 0);
  EXPECT_EQ(byte, -1);
  EXPECT_EQ(text.Close(), 0);
}

TEST(TextFileRead, WritingAFileOpenForReadingIsRefused) {
  TempDir dir;
  WriteFileBytes(dir.Join("f"), "x");
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("f")), 0);
  EXPECT_EQ(text.Write("y"), dos::kNotOpenForOutput);
  TextFile closed;
  EXPECT_EQ(closed.Write("y"), dos::kFileNotOpen);
  int byte;
  EXPECT_EQ(closed.ReadByte(byte), dos::kFileNotOpen);
}

TEST(RecordFileRead, WholeRecordsOrShortRead) {
  TempDir dir;
  // Two whole records and 50 bytes of a third, 234 in all. Byte i holds i / 92 + 1, so bytes 0 to
  // 91 are 1, 92 to 183 are 2 and the rest 3.
  std::string log(92 * 2 + 50, '\0');
  for (size_t i = 0; i < log.size(); ++i)
    log[i] = static_cast<char>(i / 92 + 1);
  WriteFileBytes(dir.Join("laston.dat"), log);
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), 0);
  char record[92];
  // Going backwards shows that Seek counts from the start of the file, since a Read moves the
  // position on by one record.
  for (int index : {1, 0}) {
    ASSERT_EQ(records.Seek(index), 0);
    ASSERT_EQ(records.Read(record), 0) << index;
    EXPECT_EQ(record[0], index + 1);
    EXPECT_EQ(record[91], index + 1);
  }
  // Record 2 starts at byte 184, leaving 50 of the 92 bytes wanted. Record 1000 would start at
  // 92000, and there too only Read reports the shortage.
  EXPECT_EQ(records.Seek(2), 0);
  EXPECT_EQ(records.Read(record), dos::kReadShort);  // cut-off record
  EXPECT_EQ(records.Seek(1000), 0);                  // beyond the end is fine
  EXPECT_EQ(records.Read(record), dos::kReadShort);
  EXPECT_EQ(records.Close(), 0);
}

TEST(RecordFileRead, EmptyLogOpensAndFirstReadIsShort) {
  TempDir dir;
  WriteFileBytes(dir.Join("laston.dat"), "");
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), 0);
  char record[92];
  ASSERT_EQ(records.Seek(0), 0);
  EXPECT_EQ(records.Read(record), dos::kReadShort);
}

TEST(CaseInsensitiveNames, FilesAreFoundAndReplacedUnderTheirOwnNames) {
  TempDir dir;
  mkdir(dir.Join("DATA").c_str(), 0755);
  WriteFileBytes(dir.Join("DATA/LASTON.DAT"), std::string(92, 'u'));
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("data\\laston.dat"), 92), 0);
  EXPECT_EQ(records.name(), dir.Join("DATA/LASTON.DAT"));
  char record[92];
  ASSERT_EQ(records.Read(record), 0);
  EXPECT_EQ(std::string(record, 92), std::string(92, 'u'));

  // One candidate in other capitals is no conflict, so the operator is told nothing.
  EXPECT_TRUE(records.notices().empty());

  // The exact name comes first.
  WriteFileBytes(dir.Join("DATA/laston.dat"), "lower");
  TextFile text;
  ASSERT_EQ(text.OpenRead(dir.Join("DATA/laston.dat")), 0);
  EXPECT_EQ(ReadAllThrough(text), "lower");
  // Of names in other capitals, the one in capitals, and the file says so.
  ASSERT_EQ(text.OpenRead(dir.Join("DATA/Laston.Dat")), 0);
  // The object was still open on the other file; OpenRead closes that one before taking the new
  // name.
  EXPECT_EQ(text.name(), dir.Join("DATA/LASTON.DAT"));
  EXPECT_EQ(text.notices().size(), 1u);
  EXPECT_EQ(text.OpenRead(dir.Join("data/missing.dat")), dos::kFileNotFound);
  EXPECT_EQ(text.OpenRead(dir.Join("nodir/laston.dat")), dos::kPathNotFound);

  // An existing file is replaced where it is; a new one takes the name as
  // given, in the folder that is there.
  WriteFileBytes(dir.Join("DATA/LASTCALL.ASC"), "old");
  for (const char* name : {"data/lastcall.asc", "Data\\New.Asc"}) {
    TextFile bulletin;
    ASSERT_EQ(bulletin.Create(dir.Join(name)), 0) << name;
    ASSERT_EQ(bulletin.Write("new"), 0) << name;
    ASSERT_EQ(bulletin.Close(), 0) << name;
  }
  EXPECT_EQ(ReadFileBytes(dir.Join("DATA/LASTCALL.ASC")), "new");
  EXPECT_EQ(ReadFileBytes(dir.Join("DATA/New.Asc")), "new");
  std::set<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(dir.Join("DATA"))) {
    names.insert(entry.path().filename().string());
  }
  // The full list shows that no second spelling of an existing name was made and no temporary file
  // stayed behind.
  EXPECT_EQ(names, (std::set<std::string>{"LASTCALL.ASC", "LASTON.DAT",
                                          "New.Asc", "laston.dat"}));
}

TEST(FailureStop, MessageFormat) {
  const std::regex form(
      "Runtime error \\d{3} at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  for (int error : {2, 3, 100, 101, 106, 162}) {
    const std::string message = RuntimeErrorMessage(error, "src/x.cc", 0x1234);
    EXPECT_TRUE(std::regex_match(message, form)) << message;
  }
  EXPECT_EQ(RuntimeErrorMessage(2, "a/b.cc", 0x2A).substr(0, 18),
            "Runtime error 002 ");
  // The fixed text, the number and the four-digit segment fill the first 25 characters. What
  // follows is the line number in hexadecimal, 42 as 002A.
  EXPECT_EQ(RuntimeErrorMessage(2, "a/b.cc", 0x2A).substr(25), ":002A.\r\n");
  // Fixed per call site, different between sites.
  EXPECT_EQ(RuntimeErrorMessage(5, "a/b.cc", 7),
            RuntimeErrorMessage(5, "a/b.cc", 7));
  // The line is the same, so the difference must come from the segment, which is hashed from the
  // file name without its folders.
  EXPECT_NE(RuntimeErrorMessage(5, "a/b.cc", 7),
            RuntimeErrorMessage(5, "a/c.cc", 7));
}

TEST(FailureStop, CheckIoThrowsOnlyOnFailure) {
  EXPECT_NO_THROW(CheckIo(0));
  try {
    CheckIo(100);
    // Reached only if CheckIo returns; without it a missing throw would let the test pass.
    FAIL() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 100);
    EXPECT_EQ(exit.message.substr(0, 18), "Runtime error 100 ");
  }
}

}  // namespace
}  // namespace quolvarn
