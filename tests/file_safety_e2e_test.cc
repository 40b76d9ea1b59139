// The built program on boards whose files are not plain: bulletins that
// are links, devices, hard links or the caller log itself, names at the
// system's limits, configuration and log files that make it wait, runs
// at once and runs stopped while they wait. Each time the bulletins and
// the caller log are compared afterwards.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "tests/support/process_state.h"
#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"
#include "tests/support/unprivileged.h"

namespace quolvarn::testing {
namespace {

const Codes kCodes = {"|14", "|01", "|15", "|14", "|11", "|12", "|16", "|09"};

std::string Asc(int rows) { return ExpectedTable(kCodes, kTenCallers, rows); }
std::string Rip(int rows) { return kRipPreambleLines + Asc(rows); }

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

bool IsTemporaryLeft(const std::string& folder) {
  for (const std::string& name : Names(folder)) {
    if (name.rfind(".quolvarn-", 0) == 0) return true;
  }
  return false;
}

// The program started in `directory` without waiting for it, headless, its
// standard output kept in a file; as a user whom permissions stop when
// asked (tests/support/unprivileged.h).
class StartedRun {
 public:
  StartedRun(const std::string& directory, bool unprivileged = false)
      : output_(output_dir_.Join("stdout")) {
    if (unprivileged) copy_.emplace(QUOLVARN_BINARY);
    const std::string program =
        copy_.has_value() ? copy_->path() : QUOLVARN_BINARY;
    pid_ = fork();
    if (pid_ != 0) return;
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || err < 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(directory.c_str()) != 0) _exit(121);
    if (unprivileged && !BecomeUnprivileged()) _exit(122);
    execl(program.c_str(), QUOLVARN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  ~StartedRun() {
    if (status_ < 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  pid_t pid() const { return pid_; }
  // The exit code, or -1 for a run that a signal killed. A run that does
  // not end within WaitUntil's bound is killed: a failure, not a hang.
  int Wait() {
    if (status_ < 0) {
      int status = 0;
      const bool ended =
          WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
      if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    }
    return status_ == 1000 ? -1 : status_;
  }
  std::string Output() const { return ReadFileBytes(output_); }

 private:
  TempDir output_dir_;
  std::string output_;
  std::optional<ReachableProgram> copy_;  // what runs as another user
  pid_t pid_ = -1;
  int status_ = -1;
};

void ExpectFailureLine(const std::string& output, int code) {
  EXPECT_TRUE(MatchesPattern(output, StopLinePattern(code))) << output;
}

class FileSafety : public ::testing::Test {
 protected:
  FileSafety() { chmod(board_.path().c_str(), 0755); }

  // QUOLVARN.CFG with the log in the board's own folder, no header art.
  void WriteConfig(const std::string& screen_name, int count = 10,
                   const std::string& folder = "") {
    const std::vector<std::string> lines = {
        "",   screen_name,           "14", "01", "15", "14", "11", "12", "16",
        "09", std::to_string(count), "8"};
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFileBytes((folder.empty() ? board_.path() : folder) + "/QUOLVARN.CFG",
                   text);
  }
  void WriteBoard(const std::string& screen_name = "LASTCALL") {
    WriteConfig(screen_name);
    WriteFileBytes(Path("laston.dat"), CallerLogBytes(kTenCallers));
  }
  std::string Path(const std::string& name) const { return board_.Join(name); }
  RunResult Run() const {
    RunOptions options;
    options.directory = board_.path();
    return RunQuolvarn(options);
  }
  void ExpectLogUnchanged() const {
    EXPECT_EQ(ReadFileBytes(Path("laston.dat")), CallerLogBytes(kTenCallers));
  }

  TempDir board_;
};

// A bulletin linked to a device (a natural way to discard one) is written
// to the device; the device stays. The node is this test's own.
TEST_F(FileSafety, ABulletinLinkedToADeviceLeavesTheDevice) {
  if (mknod(Path("discard").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "mknod refused here (" << std::strerror(errno)
                 << "): no device node to link the bulletin to";
  }
  WriteBoard();
  ASSERT_EQ(symlink("discard", Path("LASTCALL.RIP").c_str()), 0);
  const RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  struct stat st;
  ASSERT_EQ(lstat(Path("discard").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
  ASSERT_EQ(lstat(Path("LASTCALL.RIP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), Asc(10));
  EXPECT_FALSE(IsTemporaryLeft(board_.path()));
  ExpectLogUnchanged();
}

// Another user's link in a shared sticky board folder is not followed by
// root's run: it stops with 5 and the file the link names is untouched.
// Standard error names the link and why it was not followed, not the file
// it names nor a permission root has.
TEST_F(FileSafety, AStrangersLinkInASharedFolderStopsWith5) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the link an owner";
  TempDir elsewhere;
  WriteFileBytes(elsewhere.Join("precious"), "root's own file");
  WriteBoard();
  ASSERT_EQ(chmod(board_.path().c_str(), 01777), 0);
  ASSERT_EQ(
      symlink(elsewhere.Join("precious").c_str(), Path("LASTCALL.ASC").c_str()),
      0);
  ASSERT_EQ(lchown(Path("LASTCALL.ASC").c_str(), kNobody, kNoGroup), 0);
  const RunResult result = Run();
  ExpectFailureLine(result.output, 5);
  EXPECT_EQ(result.exit_code, 5);
  const std::string link =
      std::filesystem::canonical(board_.path()).string() + "/LASTCALL.ASC";
  EXPECT_EQ(result.errors,
            "quolvarn: cannot create the .ASC bulletin \"" + link +
                "\": access denied\n"
                "quolvarn: the link \"" +
                link +
                "\" belongs to the user \"nobody\": in a folder that "
                "everybody may write to, only a link of the user running "
                "quolvarn or of the folder's owner is followed\n");
  EXPECT_EQ(ReadFileBytes(elsewhere.Join("precious")), "root's own file");
  EXPECT_EQ(Names(elsewhere.path()), (std::set<std::string>{"precious"}));
  EXPECT_FALSE(FileExists(Path("LASTCALL.RIP")));
  ExpectLogUnchanged();
}

// A bulletin linked into a folder that is not there stops the run with 3,
// and standard error names the path the link leads to, not the link,
// which is there.
TEST_F(FileSafety, ALinkIntoAMissingFolderNamesWhereItLeads) {
  WriteBoard();
  ASSERT_EQ(symlink("gone/SHOWN.ASC", Path("LASTCALL.ASC").c_str()), 0);
  const RunResult result = Run();
  ExpectFailureLine(result.output, 3);
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.errors,
            "quolvarn: cannot create the .ASC bulletin \"" +
                std::filesystem::canonical(board_.path()).string() +
                "/gone/SHOWN.ASC\": No such file or directory (error 3)\n");
  struct stat st;
  ASSERT_EQ(lstat(Path("LASTCALL.ASC").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(FileExists(Path("LASTCALL.RIP")));
  ExpectLogUnchanged();
}

// Whatever name leads to the caller log, no bulletin is written over it:
// the run stops with 5 before that bulletin is touched, and standard error
// says that the file is the caller log.
TEST_F(FileSafety, ABulletinThatIsTheCallerLogStopsWith5) {
  struct {
    const char* what;
    const char* log_name;
    const char* bulletin;
    bool hard;
    bool asc_written;
  } cases[] = {
      {"the .ASC a hard link", "laston.dat", "LASTCALL.ASC", true, false},
      {"the .ASC a symbolic link", "laston.dat", "LASTCALL.ASC", false, false},
      {"the .RIP a hard link", "laston.dat", "LASTCALL.RIP", true, true},
      {"a DOS board's LASTON.DAT", "LASTON.DAT", "LASTCALL.ASC", true, false},
  };
  for (const auto& c : cases) {
    TempDir board;
    chmod(board.path().c_str(), 0755);
    const std::string log = board.Join(c.log_name);
    WriteFileBytes(log, CallerLogBytes(kTenCallers));
    const std::string bulletin = board.Join(c.bulletin);
    ASSERT_EQ(c.hard ? link(log.c_str(), bulletin.c_str())
                     : symlink(c.log_name, bulletin.c_str()),
              0);
    WriteConfig("LASTCALL", 10, board.path());
    RunOptions options;
    options.directory = board.path();
    const RunResult result = RunQuolvarn(options);
    ExpectFailureLine(result.output, 5);
    EXPECT_EQ(result.exit_code, 5) << c.what;
    const std::string refused =
        std::filesystem::canonical(board.path()).string() + "/" +
        (c.hard ? c.bulletin : c.log_name);
    EXPECT_EQ(result.errors,
              std::string("quolvarn: cannot create the ") +
                  (c.asc_written ? ".RIP" : ".ASC") + " bulletin \"" + refused +
                  "\": access denied\n"
                  "quolvarn: \"" +
                  refused +
                  "\" is the caller log (the same file under another name "
                  "or through a link), which quolvarn never writes\n")
        << c.what;
    EXPECT_EQ(ReadFileBytes(log), CallerLogBytes(kTenCallers)) << c.what;
    if (c.asc_written) {
      EXPECT_EQ(ReadFileBytes(board.Join("LASTCALL.ASC")), Asc(10)) << c.what;
    }
    EXPECT_FALSE(IsTemporaryLeft(board.path())) << c.what;
  }
}

// The bulletins' names are the whole ScreenName and extension: the .RIP
// never takes the place of the .ASC. A name the system refuses stops with
// its number before anything is written.
TEST_F(FileSafety, BulletinNamesAreNeverCut) {
  // 255 characters of ScreenName, the most the configuration holds.
  ASSERT_EQ(mkdir(Path("display").c_str(), 0755), 0);
  const std::string longest = "display/" + std::string(247, 'n');
  WriteBoard(longest);
  RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadFileBytes(Path(longest + ".ASC")), Asc(10));
  EXPECT_EQ(ReadFileBytes(Path(longest + ".RIP")), Rip(10));
  EXPECT_EQ(Names(Path("display")).size(), 2u);

  // 252 characters in one name with its extension: more than a name may
  // have on Linux, so "path not found".
  WriteConfig(std::string(252, 'n'));
  result = Run();
  ExpectFailureLine(result.output, 3);
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(Names(board_.path()),
            (std::set<std::string>{"QUOLVARN.CFG", "display", "laston.dat"}));
  ExpectLogUnchanged();
}

// A FIFO as QUOLVARN.CFG makes the run wait for a writer, and a link to an
// endless device makes it read for ever: each break signal ends the run
// with 255, and the bulletins stay as they were.
TEST_F(FileSafety, BreakEndsAWaitOnTheConfiguration) {
  WriteFileBytes(Path("laston.dat"), CallerLogBytes(kTenCallers));
  WriteFileBytes(Path("LASTCALL.ASC"), "old bulletin");
  ASSERT_EQ(mkfifo(Path("QUOLVARN.CFG").c_str(), 0644), 0);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    StartedRun run(board_.path());
    ASSERT_TRUE(WaitUntil([&] {
      return CatchesSignal(run.pid(), signal) &&
             WaitsInSystemCall(run.pid(), SYS_openat);
    }));
    kill(run.pid(), signal);
    EXPECT_EQ(run.Wait(), 255) << signal;
    EXPECT_EQ(run.Output(), "") << signal;
  }
  EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), "old bulletin");
  EXPECT_FALSE(FileExists(Path("LASTCALL.RIP")));

  unlink(Path("QUOLVARN.CFG").c_str());
  if (mknod(Path("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
    GTEST_SKIP() << "mknod refused here (" << std::strerror(errno)
                 << "): no endless device for QUOLVARN.CFG";
  }
  ASSERT_EQ(symlink("zero", Path("QUOLVARN.CFG").c_str()), 0);
  StartedRun run(board_.path());
  // Well into the endless first line.
  ASSERT_TRUE(WaitUntil([&] { return BytesRead(run.pid()) > (1u << 20); }));
  kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.Wait(), 255);
  EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), "old bulletin");
  ExpectLogUnchanged();
}

// A FIFO cannot give records by position: the run does not wait for its
// writer but stops at the first read, the bulletins as they were.
TEST_F(FileSafety, AFifoCallerLogStopsWithoutWaiting) {
  WriteConfig("LASTCALL");
  WriteFileBytes(Path("LASTCALL.ASC"), "old bulletin");
  ASSERT_EQ(mkfifo(Path("laston.dat").c_str(), 0644), 0);
  const RunResult result = Run();
  ExpectFailureLine(result.output, 162);
  EXPECT_EQ(result.exit_code, 162);
  EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), "old bulletin");
  EXPECT_EQ(
      Names(board_.path()),
      (std::set<std::string>{"LASTCALL.ASC", "QUOLVARN.CFG", "laston.dat"}));
}

// A bulletin with a second name (the display folder's) is rewritten in
// place, under a lock that another run holds here: the run waits. A
// signal while it waits ends it with 255 and nothing changed; once the
// lock is let go the new text goes in whole under both names.
TEST_F(FileSafety, AHardLinkedBulletinWaitsForTheLock) {
  WriteBoard();
  ASSERT_EQ(mkdir(Path("display").c_str(), 0755), 0);
  for (const bool interrupted : {true, false}) {
    WriteFileBytes(Path("LASTCALL.ASC"), "old bulletin");
    unlink(Path("display/LASTCALL.ASC").c_str());
    ASSERT_EQ(link(Path("LASTCALL.ASC").c_str(),
                   Path("display/LASTCALL.ASC").c_str()),
              0);
    const int lock = open(Path("LASTCALL.ASC").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    StartedRun run(board_.path());
    ASSERT_TRUE(WaitUntil([&] { return WaitsForLock(run.pid()); }));
    EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), "old bulletin");
    if (interrupted) {
      kill(run.pid(), SIGTERM);
    } else {
      flock(lock, LOCK_UN);
    }
    const int code = run.Wait();
    close(lock);
    const std::string asc = interrupted ? "old bulletin" : Asc(10);
    EXPECT_EQ(code, interrupted ? 255 : 0);
    EXPECT_EQ(run.Output(), "");
    EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), asc) << interrupted;
    EXPECT_EQ(ReadFileBytes(Path("display/LASTCALL.ASC")), asc) << interrupted;
    EXPECT_EQ(FileExists(Path("LASTCALL.RIP")), !interrupted);
    EXPECT_FALSE(IsTemporaryLeft(board_.path()));
    ExpectLogUnchanged();
  }
}

// Four boards write the same bulletins at once, each with its own number
// of callers: afterwards each bulletin is one board's whole, never pieces
// of two. Once hard-linked (rewritten in place), once a plain file.
TEST_F(FileSafety, ConcurrentRunsNeverSplice) {
  constexpr int kRuns = 4;
  constexpr int kRounds = 5;
  const std::string shared = Path("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  std::vector<std::unique_ptr<TempDir>> boards;
  std::set<std::string> whole_asc, whole_rip;
  for (int i = 0; i < kRuns; ++i) {
    boards.push_back(std::make_unique<TempDir>());
    const int rows = 3 + i * 2;
    WriteConfig(shared + "/LASTCALL", rows, boards.back()->path());
    WriteFileBytes(boards.back()->Join("laston.dat"),
                   CallerLogBytes(kTenCallers));
    whole_asc.insert(Asc(rows));
    whole_rip.insert(Rip(rows));
  }
  for (const bool hard_linked : {true, false}) {
    WriteFileBytes(shared + "/LASTCALL.ASC", "old");
    WriteFileBytes(shared + "/LASTCALL.RIP", "old");
    for (const char* name : {"SHOWN.ASC", "SHOWN.RIP"}) {
      unlink((shared + "/" + name).c_str());
    }
    if (hard_linked) {
      link((shared + "/LASTCALL.ASC").c_str(), (shared + "/SHOWN.ASC").c_str());
      link((shared + "/LASTCALL.RIP").c_str(), (shared + "/SHOWN.RIP").c_str());
    }
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::unique_ptr<StartedRun>> runs;
      for (const auto& board : boards) {
        runs.push_back(std::make_unique<StartedRun>(board->path()));
      }
      for (auto& run : runs) EXPECT_EQ(run->Wait(), 0) << run->Output();
      EXPECT_EQ(whole_asc.count(ReadFileBytes(shared + "/LASTCALL.ASC")), 1u)
          << hard_linked << " round " << round;
      EXPECT_EQ(whole_rip.count(ReadFileBytes(shared + "/LASTCALL.RIP")), 1u)
          << hard_linked << " round " << round;
      if (hard_linked) {
        EXPECT_EQ(ReadFileBytes(shared + "/SHOWN.ASC"),
                  ReadFileBytes(shared + "/LASTCALL.ASC"));
      }
      EXPECT_FALSE(IsTemporaryLeft(shared));
    }
  }
  for (const auto& board : boards) {
    EXPECT_EQ(ReadFileBytes(board->Join("laston.dat")),
              CallerLogBytes(kTenCallers));
  }
}

// The run with the fault library preloaded and `settings` for it.
RunResult RunWithShim(const std::string& directory,
                      const std::vector<std::string>& settings) {
  RunOptions options;
  options.directory = directory;
  options.environment = {
      std::string("LD_PRELOAD=") + QUOLVARN_FAULT_SHIM,
      // The sanitizer build: the library comes before the sanitizer's
      // runtime, which is then told not to mind.
      "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0"};
  options.environment.insert(options.environment.end(), settings.begin(),
                             settings.end());
  return RunQuolvarn(options);
}

// A temporary file is created readable and writable by its owner only and
// gets its final mode (the old file's, or 0666 less the umask) before the
// first byte goes into it, as the calls the run makes show.
TEST_F(FileSafety, TemporaryFilesAreOwnerOnlyUntilTheyHaveTheirMode) {
  WriteBoard();
  WriteFileBytes(Path("LASTCALL.ASC"), "old bulletin");
  ASSERT_EQ(chmod(Path("LASTCALL.ASC").c_str(), 0640), 0);
  const mode_t mask = umask(022);
  umask(mask);
  TempDir logs;
  const RunResult result =
      RunWithShim(board_.path(), {"QUOLVARN_SHIM_LOG=" + logs.Join("calls")});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), Asc(10));

  std::istringstream calls(ReadFileBytes(logs.Join("calls")));
  std::map<int, mode_t> temporaries;  // open ones: fd, mode given (0: none)
  std::vector<mode_t> created, given;
  for (std::string call; calls >> call;) {
    int fd = -1;
    calls >> fd;
    if (call == "create") {
      std::string mode, name;
      calls >> mode >> name;
      if (name.rfind(".quolvarn-", 0) != 0) continue;
      created.push_back(static_cast<mode_t>(std::stoul(mode, nullptr, 8)));
      temporaries[fd] = 0;
    } else if (call == "fchmod") {
      std::string mode;
      calls >> mode;
      if (temporaries.count(fd) == 0) continue;
      temporaries[fd] = static_cast<mode_t>(std::stoul(mode, nullptr, 8));
      given.push_back(temporaries[fd]);
    } else if (call == "write") {
      if (temporaries.count(fd) != 0) {
        EXPECT_NE(temporaries[fd], 0u) << "a byte before the final mode";
      }
    } else if (call == "close") {
      temporaries.erase(fd);
    }
    // Whatever else a call logged.
    calls.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  EXPECT_EQ(created, (std::vector<mode_t>{0600, 0600}));
  EXPECT_EQ(given, (std::vector<mode_t>{0640, 0666 & ~mask}));
}

// The disk full at the last moment (the final write in place, or the
// temporary file's writes) or the sync failing: the run stops with the
// number, and the old bulletin is there as it was.
TEST_F(FileSafety, AFailedFinalWriteStopsTheRunAndKeepsTheOldBulletin) {
  struct {
    const char* what;
    bool hard_linked;
    const char* failing;
    int code;
  } cases[] = {
      {"in place, disk full", true, "pwrite:28", 101},
      {"temporary file, disk full", false, "write:28", 101},
      {"temporary file, sync fails", false, "fsync:5", 162},
  };
  WriteBoard();
  for (const auto& c : cases) {
    WriteFileBytes(Path("LASTCALL.ASC"), "old bulletin");
    unlink(Path("SHOWN.ASC").c_str());
    if (c.hard_linked) {
      ASSERT_EQ(link(Path("LASTCALL.ASC").c_str(), Path("SHOWN.ASC").c_str()),
                0);
    }
    const RunResult result = RunWithShim(
        board_.path(), {std::string("QUOLVARN_SHIM_FAIL=") + c.failing});
    ExpectFailureLine(result.output, c.code);
    EXPECT_EQ(result.exit_code, c.code) << c.what;
    EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), "old bulletin") << c.what;
    if (c.hard_linked) {
      EXPECT_EQ(ReadFileBytes(Path("SHOWN.ASC")), "old bulletin") << c.what;
    }
    EXPECT_FALSE(FileExists(Path("LASTCALL.RIP"))) << c.what;
    EXPECT_FALSE(IsTemporaryLeft(board_.path())) << c.what;
    ExpectLogUnchanged();
  }
}

// What a killed run left behind goes at the next run.
TEST_F(FileSafety, AStaleTemporaryFileGoesAtTheNextRun) {
  WriteBoard();
  WriteFileBytes(Path(".quolvarn-0123456789abcdef~"), "half a bulletin");
  const RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(Names(board_.path()),
            (std::set<std::string>{"LASTCALL.ASC", "LASTCALL.RIP",
                                   "QUOLVARN.CFG", "laston.dat"}));
}

// The stale temporary files of a folder are looked for once a run, however
// many bulletins go into it: a board folder of thousands of files is listed
// once, not once a bulletin. A bulletin linked into another folder has
// that folder looked through too.
TEST_F(FileSafety, EachFolderIsSearchedForStaleTemporariesOnceARun) {
  struct {
    const char* what;
    bool rip_elsewhere;
  } cases[] = {
      {"both bulletins in the board folder", false},
      {"the .RIP linked into another folder", true},
  };
  constexpr char kStale[] = ".quolvarn-0123456789abcdef~";
  for (const auto& c : cases) {
    TempDir board, elsewhere, logs;
    chmod(board.path().c_str(), 0755);
    WriteConfig("LASTCALL", 10, board.path());
    WriteFileBytes(board.Join("laston.dat"), CallerLogBytes(kTenCallers));
    WriteFileBytes(board.Join(kStale), "half a bulletin");
    if (c.rip_elsewhere) {
      WriteFileBytes(elsewhere.Join(kStale), "half a bulletin");
      ASSERT_EQ(symlink(elsewhere.Join("SHOWN.RIP").c_str(),
                        board.Join("LASTCALL.RIP").c_str()),
                0);
    }
    const RunResult result =
        RunWithShim(board.path(), {"QUOLVARN_SHIM_LOG=" + logs.Join("calls")});
    ASSERT_EQ(result.exit_code, 0) << c.what << ": " << result.output;
    EXPECT_EQ(ReadFileBytes(board.Join("LASTCALL.ASC")), Asc(10)) << c.what;
    EXPECT_EQ(ReadFileBytes(board.Join("LASTCALL.RIP")), Rip(10)) << c.what;
    EXPECT_FALSE(FileExists(board.Join(kStale))) << c.what;
    EXPECT_FALSE(FileExists(elsewhere.Join(kStale))) << c.what;

    std::istringstream calls(ReadFileBytes(logs.Join("calls")));
    std::map<unsigned long, int> listings;  // folder inode: times listed
    for (std::string line; std::getline(calls, line);) {
      std::istringstream words(line);
      std::string call;
      int fd = -1;
      unsigned long inode = 0;
      if (words >> call >> fd >> inode && call == "list") ++listings[inode];
    }
    struct stat board_st, elsewhere_st;
    ASSERT_EQ(stat(board.path().c_str(), &board_st), 0);
    ASSERT_EQ(stat(elsewhere.path().c_str(), &elsewhere_st), 0);
    std::map<unsigned long, int> expected = {{board_st.st_ino, 1}};
    if (c.rip_elsewhere) expected[elsewhere_st.st_ino] = 1;
    EXPECT_EQ(listings, expected) << c.what;
  }
}

// A board folder owned by the host that the board's user may not add to,
// with bulletins that user may write: rewritten in place, whole.
TEST_F(FileSafety, AFolderThatTakesNoNewFileGetsItsBulletinsInPlace) {
  WriteBoard();
  for (const char* name : {"LASTCALL.ASC", "LASTCALL.RIP"}) {
    WriteFileBytes(Path(name), std::string(9000, 'o'));
    chmod(Path(name).c_str(), 0666);
  }
  ASSERT_EQ(chmod(board_.path().c_str(), 0555), 0);
  StartedRun run(board_.path(), /*unprivileged=*/true);
  const int code = run.Wait();
  chmod(board_.path().c_str(), 0755);
  EXPECT_EQ(code, 0) << run.Output();
  EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), Asc(10));
  EXPECT_EQ(ReadFileBytes(Path("LASTCALL.RIP")), Rip(10));
  EXPECT_FALSE(IsTemporaryLeft(board_.path()));
  ExpectLogUnchanged();
}

}  // namespace
}  // namespace quolvarn::testing
