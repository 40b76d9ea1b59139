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

#include <algorithm>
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

#include "tests/support/board_users_folder.h"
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
      : output_(output_dir_.Join("stdout")),
        errors_(output_dir_.Join("stderr")) {
    if (unprivileged) copy_.emplace(QUOLVARN_BINARY);
    const std::string program =
        copy_.has_value() ? copy_->path() : QUOLVARN_BINARY;
    pid_ = fork();
    if (pid_ != 0) return;
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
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
  std::string Errors() const { return ReadFileBytes(errors_); }

 private:
  TempDir output_dir_;
  std::string output_;
  std::string errors_;
  std::optional<ReachableProgram> copy_;  // what runs as another user
  pid_t pid_ = -1;
  int status_ = -1;
};

void ExpectFailureLine(const std::string& output, int code) {
  EXPECT_TRUE(MatchesPattern(output, StopLinePattern(code))) << output;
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

// Root's run in a folder of root's that everybody may add to (sticky, as
// /tmp is), with root's own settings and log, so that root stays root: a
// link of another user (here nobody) is followed only to what that user
// owns (or to a device everybody may write, such as /dev/null), whether it
// stands for a bulletin or for a folder on the way; a link to root's file
// in root's 0700 folder stops the run with 5 before anything is written,
// and standard error names the link, its owner and the rule. (In a folder
// of the board's user, root's run is that user's: RootWorksAsTheBoardsUser.)
TEST_F(FileSafety, RootIsNeverSteeredByTheBoardUsersLinks) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root: the run is root's, the links another user's";
  }
  struct {
    const char* what;
    const char* screen_name;
    const char* link;  // made by nobody in the board folder
    bool to_root;      // to root's folder, else to one of nobody's
    bool to_null;      // to /dev/null
    bool followed;
  } cases[] = {
      {"the .ASC linked to root's file", "LASTCALL", "LASTCALL.ASC", true,
       false, false},
      {"the .ASC linked to nobody's file", "LASTCALL", "LASTCALL.ASC", false,
       false, true},
      {"the .RIP linked to /dev/null", "LASTCALL", "LASTCALL.RIP", false, true,
       true},
      {"a folder on the way linked to root's folder", "display/LASTCALL",
       "display", true, false, false},
      {"a folder on the way linked to nobody's folder", "display/LASTCALL",
       "display", false, false, true},
  };
  for (const auto& c : cases) {
    const BoardUsersFolder folders("root's own file", "LASTCALL.ASC",
                                   BoardFolder::kRootsShared);
    const std::string& board = folders.board();
    const std::string& secret = folders.secret();
    const std::string& root_file = folders.root_file();
    const std::string own = folders.NobodysFolder("own");
    WriteConfig(c.screen_name, 10, board);
    WriteFileBytes(board + "/laston.dat", CallerLogBytes(kTenCallers));
    const bool folder_link = std::string(c.link) == "display";
    const std::string own_file =
        folders.NobodysFile("own/LASTCALL.ASC", "nobody's old bulletin");
    const std::string leads_to = c.to_null ? "/dev/null"
                                 : c.to_root
                                     ? (folder_link ? secret : root_file)
                                     : (folder_link ? own : own_file);
    folders.NobodysLink(c.link, leads_to);
    RunOptions options;
    options.directory = board;
    const RunResult result = RunQuolvarn(options);
    EXPECT_EQ(ReadFileBytes(root_file), "root's own file") << c.what;
    EXPECT_EQ(Names(secret), (std::set<std::string>{"LASTCALL.ASC"})) << c.what;
    EXPECT_EQ(ReadFileBytes(board + "/laston.dat"),
              CallerLogBytes(kTenCallers));
    EXPECT_FALSE(IsTemporaryLeft(board)) << c.what;
    if (c.followed) {
      EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.errors;
      EXPECT_EQ(result.errors, "") << c.what;
      if (!c.to_null) {
        EXPECT_EQ(ReadFileBytes(own_file), Asc(10)) << c.what;
      }
      continue;
    }
    ExpectFailureLine(result.output, 5);
    EXPECT_EQ(result.exit_code, 5) << c.what;
    const std::string shown =
        std::filesystem::canonical(board).string() + "/" + c.link;
    const std::string reached = std::filesystem::canonical(secret).string() +
                                (folder_link ? "" : "/LASTCALL.ASC");
    EXPECT_EQ(result.errors,
              "quolvarn: cannot create the .ASC bulletin \"" + shown +
                  "\": access denied\n"
                  "quolvarn: the link \"" +
                  shown + "\" belongs to the user \"nobody\" and leads to \"" +
                  reached +
                  "\" of the user \"root\": a link is followed only when it "
                  "belongs to the user running quolvarn, to root, or to the "
                  "owner of what it leads to\n")
        << c.what;
    EXPECT_EQ(ReadFileBytes(own_file), "nobody's old bulletin") << c.what;
    EXPECT_FALSE(FileExists(board + "/LASTCALL.RIP")) << c.what;
  }
}

// The rule holds for the files the run reads as well: another user's link
// to root's file as laston.dat in root's shared folder would put what that
// file holds into a bulletin everybody reads. Root's run stops with 5
// before a bulletin is touched, and standard error names the link, its
// owner and the rule.
TEST_F(FileSafety, RootReadsNoFileThroughTheBoardUsersLink) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root: the run is root's, the links another user's";
  }
  const BoardUsersFolder folders(CallerLogBytes(kTenCallers), "records",
                                 BoardFolder::kRootsShared);
  const std::string& board = folders.board();
  const std::string& root_file = folders.root_file();
  WriteConfig("LASTCALL", 10, board);
  folders.NobodysLink("laston.dat", root_file);
  RunOptions options;
  options.directory = board;
  const RunResult result = RunQuolvarn(options);
  ExpectFailureLine(result.output, 5);
  EXPECT_EQ(result.exit_code, 5);
  const std::string shown =
      std::filesystem::canonical(board).string() + "/laston.dat";
  EXPECT_EQ(result.errors,
            "quolvarn: cannot open the caller log \"" + shown +
                "\": access denied\n"
                "quolvarn: the link \"" +
                shown + "\" belongs to the user \"nobody\" and leads to \"" +
                std::filesystem::canonical(root_file).string() +
                "\" of the user \"root\": a link is followed only when it "
                "belongs to the user running quolvarn, to root, or to the "
                "owner of what it leads to\n");
  EXPECT_EQ(Names(board),
            (std::set<std::string>{"QUOLVARN.CFG", "laston.dat"}));
}

// A second name of a file is a link too: where the system lets the board's
// user give root's file a name in the board's folder (fs.protected_hardlinks
// off; here root makes the name), root's run, which is that user's there,
// may not rewrite it and stops with 5 before anything is written; a second
// name of the board user's own bulletin (its display folder's) is rewritten
// under both names.
TEST_F(FileSafety, RootRewritesNoOtherNameOfItsFileInTheBoardUsersFolder) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root: the run is root's, the board another user's";
  }
  for (const bool roots : {true, false}) {
    const BoardUsersFolder folders("the old text", "passwd");
    const std::string& board = folders.board();
    folders.NobodysFolder("display");
    WriteConfig("LASTCALL", 10, board);
    WriteFileBytes(board + "/laston.dat", CallerLogBytes(kTenCallers));
    const std::string file =
        roots ? folders.root_file()
              : folders.NobodysFile("display/LASTCALL.ASC", "the old text");
    ASSERT_EQ(link(file.c_str(), (board + "/LASTCALL.ASC").c_str()), 0);
    RunOptions options;
    options.directory = board;
    const RunResult result = RunQuolvarn(options);
    if (!roots) {
      EXPECT_EQ(result.exit_code, 0) << result.errors;
      EXPECT_EQ(ReadFileBytes(file), Asc(10));
      EXPECT_EQ(ReadFileBytes(board + "/LASTCALL.ASC"), Asc(10));
      continue;
    }
    ExpectFailureLine(result.output, 5);
    EXPECT_EQ(result.exit_code, 5);
    const std::string shown =
        std::filesystem::canonical(board).string() + "/LASTCALL.ASC";
    EXPECT_EQ(result.errors,
              "quolvarn: cannot create the .ASC bulletin \"" + shown +
                  "\": Permission denied (error 5)\n"
                  "quolvarn: the user \"nobody\" may not write the file \"" +
                  shown +
                  "\": give that user write permission on it (chmod, chown) "
                  "or run quolvarn as its owner\n");
    EXPECT_EQ(ReadFileBytes(file), "the old text");
    EXPECT_FALSE(FileExists(board + "/LASTCALL.RIP"));
  }
}

// The link rule holds on the file as opened: when another user swaps the
// file that user's link leads to for a link to root's file, or for a hard
// link of it, in the instant between the check and the open for writing
// (here the fault library makes the swap at that open), root's run in
// root's shared folder looks at the name anew, writes nothing, stops with 5
// and says which link it refused.
TEST_F(FileSafety, ASwapBetweenTheCheckAndTheOpenChangesNothing) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root: the run is root's, the board another user's";
  }
  struct {
    const char* what;
    bool hard;
  } cases[] = {
      {"swapped for a link to root's file", false},
      {"swapped for a hard link of root's file", true},
  };
  for (const auto& c : cases) {
    const BoardUsersFolder folders("root's own file", "passwd",
                                   BoardFolder::kRootsShared);
    const std::string& board = folders.board();
    const std::string& root_file = folders.root_file();
    const std::string own = folders.NobodysFolder("own");
    WriteConfig("LASTCALL", 10, board);
    WriteFileBytes(board + "/laston.dat", CallerLogBytes(kTenCallers));
    folders.NobodysFile("own/LASTCALL.ASC", "nobody's old bulletin");
    // The link is nobody's; a hard link is root's file itself.
    if (c.hard) {
      ASSERT_EQ(link(root_file.c_str(), (own + "/SWAP").c_str()), 0);
    } else {
      folders.NobodysLink("own/SWAP", root_file);
    }
    folders.NobodysLink("LASTCALL.ASC", "own/LASTCALL.ASC");
    const RunResult result =
        RunWithShim(board, {"QUOLVARN_SHIM_SWAP=LASTCALL.ASC:SWAP"});
    ExpectFailureLine(result.output, 5);
    EXPECT_EQ(result.exit_code, 5) << c.what;
    // Refused: the swapped-in link, or the board's link now leading to
    // root's file.
    const std::string swapped =
        std::filesystem::canonical(own).string() + "/LASTCALL.ASC";
    const std::string refused =
        c.hard ? std::filesystem::canonical(board).string() + "/LASTCALL.ASC"
               : swapped;
    const std::string reached =
        c.hard ? swapped : std::filesystem::canonical(root_file).string();
    EXPECT_EQ(result.errors,
              "quolvarn: cannot create the .ASC bulletin \"" + refused +
                  "\": access denied\n"
                  "quolvarn: the link \"" +
                  refused +
                  "\" belongs to the user \"nobody\" and leads to \"" +
                  reached +
                  "\" of the user \"root\": a link is followed only when it "
                  "belongs to the user running quolvarn, to root, or to the "
                  "owner of what it leads to\n")
        << c.what;
    EXPECT_EQ(ReadFileBytes(root_file), "root's own file") << c.what;
    EXPECT_FALSE(FileExists(board + "/LASTCALL.RIP")) << c.what;
    EXPECT_FALSE(IsTemporaryLeft(own)) << c.what;
  }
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

// QUOLVARN.CFG is guarded as the caller log is: a bulletin that is the
// settings file, through a link, a hard link or under the capitalisation a
// DOS board gave it, stops the run with 5 before that bulletin is touched,
// and standard error names the bulletin and the settings file.
TEST_F(FileSafety, ABulletinThatIsTheSettingsFileStopsWith5) {
  struct {
    const char* what;
    const char* config_name;
    const char* bulletin;
    bool hard;
  } cases[] = {
      {"the .ASC a symbolic link", "QUOLVARN.CFG", "LASTCALL.ASC", false},
      {"the .ASC a hard link", "QUOLVARN.CFG", "LASTCALL.ASC", true},
      {"the .RIP a hard link", "QUOLVARN.CFG", "LASTCALL.RIP", true},
      {"a DOS board's Quolvarn.cfg, the .ASC a link", "Quolvarn.cfg",
       "LASTCALL.ASC", false},
      {"a DOS board's quolvarn.cfg, the .RIP a hard link", "quolvarn.cfg",
       "LASTCALL.RIP", true},
  };
  for (const auto& c : cases) {
    TempDir board;
    chmod(board.path().c_str(), 0755);
    WriteConfig("LASTCALL", 10, board.path());
    const std::string config = board.Join(c.config_name);
    if (std::string(c.config_name) != "QUOLVARN.CFG") {
      ASSERT_EQ(rename(board.Join("QUOLVARN.CFG").c_str(), config.c_str()), 0);
    }
    const std::string settings = ReadFileBytes(config);
    WriteFileBytes(board.Join("laston.dat"), CallerLogBytes(kTenCallers));
    const std::string bulletin = board.Join(c.bulletin);
    ASSERT_EQ(c.hard ? link(config.c_str(), bulletin.c_str())
                     : symlink(c.config_name, bulletin.c_str()),
              0);
    RunOptions options;
    options.directory = board.path();
    const RunResult result = RunQuolvarn(options);
    ExpectFailureLine(result.output, 5);
    EXPECT_EQ(result.exit_code, 5) << c.what;
    const std::string folder =
        std::filesystem::canonical(board.path()).string();
    const std::string refused =
        folder + "/" + (c.hard ? c.bulletin : c.config_name);
    const bool rip = std::string(c.bulletin) == "LASTCALL.RIP";
    EXPECT_EQ(result.errors,
              std::string("quolvarn: cannot create the ") +
                  (rip ? ".RIP" : ".ASC") + " bulletin \"" + refused +
                  "\": access denied\n"
                  "quolvarn: \"" +
                  refused + "\" is the settings file \"" + folder + "/" +
                  c.config_name +
                  "\" (the same file under another name or through a link), "
                  "which quolvarn never writes\n")
        << c.what;
    EXPECT_EQ(ReadFileBytes(config), settings) << c.what;
    if (rip) {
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

// A NUL in a setting that names files would cut the name short for the
// system (QUOLVARN.CFG and a NUL as Screen Name & Path once wrote the
// bulletin over the settings): the run stops with 3 before any file is
// opened for writing, and standard error names the setting, its line and
// the byte.
TEST_F(FileSafety, ANulInASettingThatNamesFilesStopsWith3) {
  struct {
    const char* what;
    std::string data_directory;
    std::string screen_name;
    std::string told;
  } cases[] = {
      {"Screen Name & Path", "", std::string("QUOLVARN.CFG\0", 13),
       "the Screen Name & Path on line 2 of \"%s\": its byte 13 is "
       "\"\\x00\""},
      {"Data Directory", std::string("data\0/", 6), "LASTCALL",
       "the Data Directory on line 1 of \"%s\": its byte 5 is \"\\x00\""},
  };
  WriteFileBytes(Path("laston.dat"), CallerLogBytes(kTenCallers));
  ASSERT_EQ(mkdir(Path("data").c_str(), 0755), 0);
  WriteFileBytes(Path("data/laston.dat"), CallerLogBytes(kTenCallers));
  const std::string config_path =
      std::filesystem::canonical(board_.path()).string() + "/QUOLVARN.CFG";
  for (const auto& c : cases) {
    const std::string config = c.data_directory + "\r\n" + c.screen_name +
                               "\r\n14\r\n01\r\n15\r\n14\r\n11\r\n12\r\n"
                               "16\r\n09\r\n10\r\n8\r\n";
    WriteFileBytes(Path("QUOLVARN.CFG"), config);
    const RunResult result = Run();
    ExpectFailureLine(result.output, 3);
    EXPECT_EQ(result.exit_code, 3) << c.what;
    char told[512];
    std::snprintf(told, sizeof told, c.told.c_str(), config_path.c_str());
    EXPECT_EQ(result.errors, std::string("quolvarn: cannot use ") + told +
                                 ", which no file name can hold, so no file "
                                 "is written under it\n")
        << c.what;
    EXPECT_EQ(ReadFileBytes(Path("QUOLVARN.CFG")), config) << c.what;
    EXPECT_EQ(Names(board_.path()),
              (std::set<std::string>{"QUOLVARN.CFG", "data", "laston.dat"}))
        << c.what;
  }
  ExpectLogUnchanged();
}

// The settings and the caller log are read from regular files only: a FIFO
// is not waited for and a link to an endless device is not read for ever;
// the run stops with 5 at once, naming the file and what it is, the
// bulletins as they were. (The links are this test's user's own, followed
// under the link rule whoever runs it: running as root does not matter.)
TEST_F(FileSafety, ADeviceOrAFifoIsNeitherTheSettingsNorTheLog) {
  for (const std::string name : {"QUOLVARN.CFG", "laston.dat"}) {
    for (const bool fifo : {true, false}) {
      WriteBoard();
      WriteFileBytes(Path("LASTCALL.ASC"), "old bulletin");
      ASSERT_EQ(unlink(Path(name).c_str()), 0);
      if (fifo) {
        ASSERT_EQ(mkfifo(Path(name).c_str(), 0644), 0);
      } else {
        ASSERT_EQ(symlink("/dev/zero", Path(name).c_str()), 0);
      }
      const RunResult result = Run();
      EXPECT_EQ(result.exit_code, 5) << name << fifo;
      ExpectFailureLine(result.output, 5);
      const std::string what =
          "\"" + name + "\"" +
          (fifo ? " is a FIFO"
                : " leads to \"/dev/zero\", a character device") +
          ", which is not read";
      EXPECT_NE(result.errors.find(what), std::string::npos) << result.errors;
      EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), "old bulletin");
      EXPECT_FALSE(FileExists(Path("LASTCALL.RIP")));
      ASSERT_EQ(unlink(Path(name).c_str()), 0);
    }
  }
}

// A FIFO as a bulletin that no program reads does not hold the run: it is
// given a second to find its reader, then the run stops with 152 and says
// that nobody reads it, no temporary left. (Root or not does not matter.)
TEST_F(FileSafety, ABulletinFifoWithoutAReaderStopsTheRun) {
  WriteBoard();
  ASSERT_EQ(mkfifo(Path("LASTCALL.ASC").c_str(), 0644), 0);
  const RunResult result = Run();
  EXPECT_EQ(result.exit_code, 152);
  ExpectFailureLine(result.output, 152);
  EXPECT_NE(result.errors.find("is a FIFO that no program reads"),
            std::string::npos)
      << result.errors;
  EXPECT_FALSE(FileExists(Path("LASTCALL.RIP")));
  EXPECT_FALSE(IsTemporaryLeft(board_.path()));
  ExpectLogUnchanged();
}

// No name makes a bulletin the settings or the log: not a link to a file
// not made yet that would be found as one of them in other capitals (the
// settings in quolvarn.cfg, the bulletin a link to QUOLVARN.CFG), nor one
// to the log in other capitals. The run stops with 5 before a byte is
// written to it, and the link stays as it was. (The links are this test's
// user's own: running as root does not matter.)
TEST_F(FileSafety, NoNameMakesABulletinTheSettingsOrTheLog) {
  const struct {
    const char* settings;
    const char* bulletin;
    const char* leads_to;
    const char* told;
  } cases[] = {
      {"quolvarn.cfg", "LASTCALL.ASC", "QUOLVARN.CFG", "the settings file"},
      {"QUOLVARN.CFG", "LASTCALL.ASC", "Quolvarn.Cfg", "the settings file"},
      {"QUOLVARN.CFG", "LASTCALL.RIP", "LASTON.DAT", "the caller log"},
  };
  for (const auto& c : cases) {
    TempDir board;
    WriteConfig("LASTCALL", 10, board.path());
    if (std::string(c.settings) != "QUOLVARN.CFG") {
      ASSERT_EQ(rename(board.Join("QUOLVARN.CFG").c_str(),
                       board.Join(c.settings).c_str()),
                0);
    }
    WriteFileBytes(board.Join("laston.dat"), CallerLogBytes(kTenCallers));
    ASSERT_EQ(symlink(c.leads_to, board.Join(c.bulletin).c_str()), 0);
    RunOptions options;
    options.directory = board.path();
    const RunResult result = RunQuolvarn(options);
    EXPECT_EQ(result.exit_code, 5) << c.leads_to;
    ExpectFailureLine(result.output, 5);
    EXPECT_NE(result.errors.find(std::string("would be found as ") + c.told),
              std::string::npos)
        << result.errors;
    struct stat st;
    ASSERT_EQ(lstat(board.Join(c.bulletin).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.bulletin;
    EXPECT_FALSE(FileExists(board.Join(c.leads_to))) << c.leads_to;
    EXPECT_FALSE(IsTemporaryLeft(board.path())) << c.leads_to;
  }
}

// A bulletin with a second name (the display folder's) is rewritten in
// place, under a lock that another run holds here: the run waits, and after
// a second says on standard error which file it waits for. Ctrl-C or
// SIGTERM while it waits ends it with 255 and nothing changed; once the
// lock is let go the new text goes in whole under both names.
TEST_F(FileSafety, AHardLinkedBulletinWaitsForTheLock) {
  WriteBoard();
  ASSERT_EQ(mkdir(Path("display").c_str(), 0755), 0);
  const std::string waiting =
      "quolvarn: waiting for another run to finish writing \"" +
      std::filesystem::canonical(board_.path()).string() + "/LASTCALL.ASC\"\n";
  for (const int signal : {SIGTERM, SIGINT, 0}) {
    const bool interrupted = signal != 0;
    WriteFileBytes(Path("LASTCALL.ASC"), "old bulletin");
    unlink(Path("display/LASTCALL.ASC").c_str());
    unlink(Path("LASTCALL.RIP").c_str());
    ASSERT_EQ(link(Path("LASTCALL.ASC").c_str(),
                   Path("display/LASTCALL.ASC").c_str()),
              0);
    const int lock = open(Path("LASTCALL.ASC").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    StartedRun run(board_.path());
    ASSERT_TRUE(WaitUntil([&] { return WaitsForLock(run.pid()); }));
    EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), "old bulletin");
    EXPECT_EQ(run.Errors(), waiting) << signal;
    if (interrupted) {
      kill(run.pid(), signal);
    } else {
      flock(lock, LOCK_UN);
    }
    const int code = run.Wait();
    close(lock);
    const std::string asc = interrupted ? "old bulletin" : Asc(10);
    EXPECT_EQ(code, interrupted ? 255 : 0) << signal;
    EXPECT_EQ(run.Output(), "") << signal;
    EXPECT_EQ(run.Errors(), waiting) << signal;
    EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), asc) << signal;
    EXPECT_EQ(ReadFileBytes(Path("display/LASTCALL.ASC")), asc) << signal;
    EXPECT_EQ(FileExists(Path("LASTCALL.RIP")), !interrupted) << signal;
    EXPECT_FALSE(IsTemporaryLeft(board_.path())) << signal;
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

// Whether `bytes` is `text` followed by nothing but Ctrl-Z (26), where
// readers of DOS text stop.
bool IsTextThenCtrlZ(const std::string& bytes, const std::string& text) {
  return bytes.starts_with(text) &&
         bytes.find_first_not_of('\x1a', text.size()) == std::string::npos;
}

// A hard-linked bulletin rewritten in place, a kill (SIGKILL) or a failure
// (EIO) landing after or on each file call of the rewrite in turn (the
// lock, the writes, the syncs, the cut): both
// names then hold the old text or the whole new one, each followed at most
// by Ctrl-Z, never the new text with the old one's tail. The old text is
// padded with Ctrl-Z first (to the new length, or one byte past its end),
// then the new text goes over it; a shorter one is padded itself and the
// file cut after. SIGTERM at any of those points waits until the rewrite is
// done: the new text exactly, then the run ends with 255.
TEST_F(FileSafety, AnInPlaceRewriteNeverSplices) {
  struct {
    const char* what;
    std::string old_text;
    std::vector<const char*> calls;  // the rewrite's, in order
  } cases[] = {
      {"new text longer",
       "old bulletin",
       {"flock:1", "pwrite:1", "fsync:1", "pwrite:2", "fsync:2"}},
      {"new text shorter",
       std::string(9000, 'o'),
       {"flock:1", "pwrite:1", "fsync:1", "pwrite:2", "fsync:2", "ftruncate:1",
        "fsync:3"}},
  };
  WriteBoard();
  for (const auto& c : cases) {
    for (const char* call : c.calls) {
      // The call ("pwrite:1": the first pwrite) and what happens there, as
      // the fault library takes it.
      const std::string name(call, std::strchr(call, ':'));
      const std::string nth = std::strchr(call, ':') + 1;
      for (const std::string& setting :
           {"QUOLVARN_SHIM_SIGNAL=" + name + ":" + nth + ":9",
            "QUOLVARN_SHIM_FAIL=" + name + ":5:" + nth,
            "QUOLVARN_SHIM_SIGNAL=" + name + ":" + nth + ":15"}) {
        const std::string where = std::string(c.what) + ", " + setting;
        WriteFileBytes(Path("LASTCALL.ASC"), c.old_text);
        unlink(Path("SHOWN.ASC").c_str());
        unlink(Path("LASTCALL.RIP").c_str());
        ASSERT_EQ(link(Path("LASTCALL.ASC").c_str(), Path("SHOWN.ASC").c_str()),
                  0);
        const RunResult result = RunWithShim(board_.path(), {setting});
        const std::string asc = ReadFileBytes(Path("LASTCALL.ASC"));
        EXPECT_EQ(ReadFileBytes(Path("SHOWN.ASC")), asc) << where;
        if (setting.ends_with(":15")) {
          EXPECT_EQ(result.exit_code, 255) << where;
          EXPECT_EQ(asc, Asc(10)) << where;
        } else if (setting.ends_with(":9")) {
          EXPECT_EQ(result.signal, SIGKILL) << where;
          EXPECT_TRUE(IsTextThenCtrlZ(asc, c.old_text) ||
                      IsTextThenCtrlZ(asc, Asc(10)))
              << where << ": " << asc.size() << " bytes";
        } else {
          ExpectFailureLine(result.output, 162);
          EXPECT_EQ(result.exit_code, 162) << where;
          EXPECT_TRUE(IsTextThenCtrlZ(asc, c.old_text) ||
                      IsTextThenCtrlZ(asc, Asc(10)))
              << where << ": " << asc.size() << " bytes";
        }
        EXPECT_FALSE(FileExists(Path("LASTCALL.RIP"))) << where;
        EXPECT_FALSE(IsTemporaryLeft(board_.path())) << where;
        ExpectLogUnchanged();
      }
    }
  }
}

// A size limit (RLIMIT_FSIZE of 1,024 bytes, as `ulimit -f 1` sets) below
// the end of a hard-linked bulletin, or below the end of the longer new
// text: the room is claimed before the new text goes in, so the run stops
// with 101 and both names hold the old text, untouched.
TEST_F(FileSafety, ASizeLimitInPlaceLeavesTheOldTextUntouched) {
  WriteBoard();
  ASSERT_GT(Asc(10).size(), 1024u);
  for (const size_t old_size : {4000u, 1000u}) {
    std::string old_text;
    while (old_text.size() < old_size) {
      old_text += "old line " + std::to_string(old_text.size()) + "\r\n";
    }
    old_text.resize(old_size);
    WriteFileBytes(Path("LASTCALL.ASC"), old_text);
    unlink(Path("SHOWN.ASC").c_str());
    ASSERT_EQ(link(Path("LASTCALL.ASC").c_str(), Path("SHOWN.ASC").c_str()), 0);
    RunOptions options;
    options.directory = board_.path();
    options.file_size_limit = 1024;
    const RunResult result = RunQuolvarn(options);
    ExpectFailureLine(result.output, 101);
    EXPECT_EQ(result.exit_code, 101) << old_size;
    EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), old_text) << old_size;
    EXPECT_EQ(ReadFileBytes(Path("SHOWN.ASC")), old_text) << old_size;
    EXPECT_FALSE(FileExists(Path("LASTCALL.RIP"))) << old_size;
    EXPECT_FALSE(IsTemporaryLeft(board_.path())) << old_size;
    ExpectLogUnchanged();
  }
}

// A file system that keeps no locks (a network mount without a lock
// service answers ENOLCK; some refuse with EACCES or EPERM): the run still
// makes both bulletins, in place as through a temporary file, and leaves no
// temporary file. The cleaner leaves the stale one it cannot lock: nothing
// tells it from one that another run is writing.
TEST_F(FileSafety, WithoutLocksBothBulletinsAreMade) {
  struct {
    const char* what;
    const char* failing;
  } cases[] = {
      {"ENOLCK", "flock:37"},
      {"EACCES", "flock:13"},
      {"EPERM", "flock:1"},
  };
  constexpr char kStale[] = ".quolvarn-0123456789abcdef~";
  WriteBoard();
  for (const auto& c : cases) {
    for (const bool hard_linked : {false, true}) {
      const std::string where =
          std::string(c.what) + (hard_linked ? ", in place" : "");
      WriteFileBytes(Path("LASTCALL.ASC"), "old bulletin");
      WriteFileBytes(Path(kStale), "half a bulletin");
      unlink(Path("SHOWN.ASC").c_str());
      unlink(Path("LASTCALL.RIP").c_str());
      if (hard_linked) {
        ASSERT_EQ(link(Path("LASTCALL.ASC").c_str(), Path("SHOWN.ASC").c_str()),
                  0);
      }
      const RunResult result = RunWithShim(
          board_.path(), {std::string("QUOLVARN_SHIM_FAIL=") + c.failing});
      EXPECT_EQ(result.exit_code, 0) << where << ": " << result.errors;
      EXPECT_EQ(result.output, "") << where;
      EXPECT_EQ(ReadFileBytes(Path("LASTCALL.ASC")), Asc(10)) << where;
      EXPECT_EQ(ReadFileBytes(Path("LASTCALL.RIP")), Rip(10)) << where;
      std::set<std::string> names = {"LASTCALL.ASC", "LASTCALL.RIP",
                                     "QUOLVARN.CFG", "laston.dat", kStale};
      if (hard_linked) names.insert("SHOWN.ASC");
      EXPECT_EQ(Names(board_.path()), names) << where;
      unlink(Path(kStale).c_str());
    }
  }
}

// The path `strace -y` gives a descriptor: "fsync(5</board>)" gives
// "/board".
std::string TracedPath(const std::string& line) {
  const size_t open = line.find('<');
  const size_t close = line.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

// After a temporary file takes its target's name, the folder is synced, so
// that a power cut cannot lose the rename: for both bulletins and for the
// QUOLVARN.CFG that the form writes, as the system calls of the run show.
TEST_F(FileSafety, TheFolderIsSyncedAfterEachRename) {
  const char* const kStrace = "/usr/bin/strace";
  RunOptions probe;
  probe.directory = board_.path();
  probe.args = {"-o", "/dev/null", "/bin/true"};
  if (access(kStrace, X_OK) != 0 || RunProgram(kStrace, probe).exit_code != 0) {
    GTEST_SKIP() << "no strace that may trace here, to see the system calls";
  }
  WriteBoard();
  struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int code;
    std::vector<std::string> renamed;
  } cases[] = {
      {"a run", {}, "", 0, {"LASTCALL.ASC", "LASTCALL.RIP"}},
      {"the form", {"MAKECFG"}, std::string(12, '\r'), 1, {"QUOLVARN.CFG"}},
  };
  const std::string folder = std::filesystem::canonical(board_.path()).string();
  for (const auto& c : cases) {
    TempDir logs;
    RunOptions options;
    options.directory = board_.path();
    options.input = c.input;
    // The sanitizer build's leak check cannot work under a tracer.
    options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    options.args = {"-f",
                    "-y",
                    "-qq",
                    "-e",
                    "trace=rename,renameat,renameat2,fsync",
                    "-o",
                    logs.Join("trace"),
                    QUOLVARN_BINARY};
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    const RunResult result = RunProgram(kStrace, options);
    ASSERT_EQ(result.exit_code, c.code) << c.what << ": " << result.errors;
    std::istringstream trace(ReadFileBytes(logs.Join("trace")));
    std::vector<std::string> renamed;  // each followed by the folder's sync
    std::string pending;
    for (std::string line; std::getline(trace, line);) {
      if (line.find("rename") != std::string::npos &&
          line.find(".quolvarn-") != std::string::npos) {
        EXPECT_EQ(pending, "") << c.what << ": a rename not synced";
        const size_t quote = line.rfind('"');
        const size_t before = line.rfind('"', quote - 1);
        pending = line.substr(before + 1, quote - before - 1);
      } else if (line.find("fsync(") != std::string::npos &&
                 TracedPath(line) == folder && !pending.empty()) {
        renamed.push_back(pending);
        pending.clear();
      }
    }
    EXPECT_EQ(pending, "") << c.what << ": the last rename not synced";
    EXPECT_EQ(renamed, c.renamed) << c.what;
  }
}

// A look at a file that fails (EIO made by strace at each stat-family call
// of a run in turn, the looks at a fresh temporary file among them) leaves
// no temporary file behind, whether the run then stops or goes on: for the
// bulletins and for the QUOLVARN.CFG that the form writes.
TEST_F(FileSafety, AFailedLookAtAnyPointLeavesNoTemporary) {
  const char* const kStrace = "/usr/bin/strace";
  RunOptions probe;
  probe.directory = board_.path();
  probe.args = {"-o", "/dev/null", "/bin/true"};
  if (access(kStrace, X_OK) != 0 || RunProgram(kStrace, probe).exit_code != 0) {
    GTEST_SKIP() << "no strace that may trace here, to make the looks fail";
  }
  struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;
  } cases[] = {
      {"a run", {}, ""},
      {"the form", {"MAKECFG"}, std::string(12, '\r')},
  };
  for (const auto& c : cases) {
    const auto traced = [&](const std::string& inject) {
      WriteBoard();
      for (const char* name : {"LASTCALL.ASC", "LASTCALL.RIP"}) {
        unlink(Path(name).c_str());
      }
      TempDir logs;
      RunOptions options;
      options.directory = board_.path();
      options.input = c.input;
      // The sanitizer build's leak check cannot work under a tracer.
      options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
      options.args = {"-f",           "-qq", "-e",
                      "trace=%%stat", "-o",  logs.Join("trace")};
      if (!inject.empty()) options.args.push_back("-e" + inject);
      options.args.push_back(QUOLVARN_BINARY);
      options.args.insert(options.args.end(), c.args.begin(), c.args.end());
      RunProgram(kStrace, options);
      const std::string trace = ReadFileBytes(logs.Join("trace"));
      return static_cast<int>(std::count(trace.begin(), trace.end(), '\n'));
    };
    const int looks = traced("");
    ASSERT_GT(looks, 10) << c.what;
    for (int n = 1; n <= looks; ++n) {
      traced("inject=%%stat:error=EIO:when=" + std::to_string(n));
      EXPECT_FALSE(IsTemporaryLeft(board_.path())) << c.what << ", look " << n;
    }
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
