// Root's runs on a board of another user, the way root's cron runs them:
// in the board user's folder (here nobody's), or in a shared folder of
// root's with that user's settings, the run is that user's from before the
// settings are read, so that the settings reach only what that user could.
// Every test here needs root; without it each says so and is skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/board_users_folder.h"
#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"
#include "tests/support/unprivileged.h"

namespace quolvarn::testing {
namespace {

const Codes kCodes = {"|14", "|01", "|15", "|14", "|11", "|12", "|16", "|09"};

std::string Settings(const std::string& data_directory,
                     const std::string& screen_name) {
  std::string text;
  for (const std::string& line :
       {data_directory, screen_name, std::string("14"), std::string("01"),
        std::string("15"), std::string("14"), std::string("11"),
        std::string("12"), std::string("16"), std::string("09"),
        std::string("10"), std::string("8")}) {
    text += line + "\r\n";
  }
  return text;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

uid_t OwnerOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_uid;
}

bool MaySkip() { return !RunsAsRoot(); }
constexpr char kNeedsRoot[] =
    "needs root: the run is root's, the board another user's";

// The settings steer nothing that the board's user could not reach: a
// Screen Name into root's folder (absolute, or by "../": the repro of
// root's cron planting a bulletin there) and a Data Directory at root's
// caller log stop the run with the file layer's 5 and nothing made there or
// copied out; the board's own bulletins are that user's. Root's own shared
// folder keeps root's run root's, unless the settings there are the other
// user's, in whatever capitals.
TEST(RootWorksAsTheBoardsUser, TheSettingsReachOnlyWhatThatUserCould) {
  if (MaySkip()) GTEST_SKIP() << kNeedsRoot;
  struct {
    const char* what;
    BoardFolder board;
    const char* settings_name;
    bool nobodys_settings;
    std::string data_directory;  // "{secret}" stands for root's 0700 folder
    std::string screen_name;
    int code;
    uid_t owner;  // of the bulletins made
  } cases[] = {
      {"an absolute Screen Name into root's folder", BoardFolder::kBoardUsers,
       "QUOLVARN.CFG", true, "", "{secret}/planted", 5, 0},
      {"a ../ Screen Name into root's folder", BoardFolder::kBoardUsers,
       "QUOLVARN.CFG", true, "", "../secret/planted", 5, 0},
      {"an absolute Data Directory at root's log", BoardFolder::kBoardUsers,
       "QUOLVARN.CFG", true, "{secret}/", "LASTCALL", 5, 0},
      {"the board's own bulletins", BoardFolder::kBoardUsers, "QUOLVARN.CFG",
       true, "", "LASTCALL", 0, kNobody},
      {"root's settings in the board user's folder", BoardFolder::kBoardUsers,
       "QUOLVARN.CFG", false, "", "{secret}/planted", 5, 0},
      {"root's shared folder, the other user's quolvarn.cfg",
       BoardFolder::kRootsShared, "quolvarn.cfg", true, "{secret}/", "LASTCALL",
       5, 0},
      {"root's shared folder, the other user's Quolvarn.Cfg",
       BoardFolder::kRootsShared, "Quolvarn.Cfg", true, "", "LASTCALL", 0,
       kNobody},
      {"root's shared folder, root's settings", BoardFolder::kRootsShared,
       "QUOLVARN.CFG", false, "", "LASTCALL", 0, 0},
  };
  for (const auto& c : cases) {
    const BoardUsersFolder folders(CallerLogBytes(kTenCallers), "laston.dat",
                                   c.board);
    const std::string& board = folders.board();
    const std::string secret =
        std::filesystem::canonical(folders.secret()).string();
    std::string data = c.data_directory, screen = c.screen_name;
    for (std::string* text : {&data, &screen}) {
      if (text->rfind("{secret}", 0) == 0) text->replace(0, 8, secret);
    }
    const std::string settings = Settings(data, screen);
    if (c.nobodys_settings) {
      folders.NobodysFile(c.settings_name, settings);
    } else {
      WriteFileBytes(board + "/" + c.settings_name, settings);
    }
    WriteFileBytes(board + "/laston.dat", CallerLogBytes(kTenCallers));
    RunOptions options;
    options.directory = board;
    const RunResult result = RunQuolvarn(options);
    EXPECT_EQ(result.exit_code, c.code) << c.what << ": " << result.errors;
    EXPECT_EQ(Names(secret), (std::set<std::string>{"laston.dat"})) << c.what;
    EXPECT_EQ(ReadFileBytes(folders.root_file()), CallerLogBytes(kTenCallers));
    if (c.code != 0) {
      EXPECT_TRUE(MatchesPattern(result.output, StopLinePattern(c.code)))
          << c.what << ": " << result.output;
      EXPECT_NE(result.errors.find("Permission denied (error 5)"),
                std::string::npos)
          << c.what << ": " << result.errors;
      EXPECT_EQ(Names(board),
                (std::set<std::string>{c.settings_name, "laston.dat"}))
          << c.what;
      continue;
    }
    EXPECT_EQ(result.errors, "") << c.what;
    EXPECT_EQ(ReadFileBytes(board + "/LASTCALL.ASC"),
              ExpectedTable(kCodes, kTenCallers, 10))
        << c.what;
    for (const char* made : {"/LASTCALL.ASC", "/LASTCALL.RIP"}) {
      EXPECT_EQ(OwnerOf(board + made), c.owner) << c.what << made;
    }
  }
}

// The form's run is the board user's as well: QUOLVARN.CFG made in that
// user's folder is that user's; in root's own shared folder, root's.
TEST(RootWorksAsTheBoardsUser, TheFormWritesTheSettingsAsThatUser) {
  if (MaySkip()) GTEST_SKIP() << kNeedsRoot;
  for (const BoardFolder folder :
       {BoardFolder::kBoardUsers, BoardFolder::kRootsShared}) {
    const bool users = folder == BoardFolder::kBoardUsers;
    const BoardUsersFolder folders("root's own file", "root-file", folder);
    RunOptions options;
    options.directory = folders.board();
    options.args = {"MAKECFG"};
    options.input = std::string(12, '\r');
    const RunResult result = RunQuolvarn(options);
    EXPECT_EQ(result.exit_code, 1) << users << ": " << result.errors;
    EXPECT_EQ(OwnerOf(folders.board() + "/QUOLVARN.CFG"), users ? kNobody : 0u)
        << users;
  }
}

// Nobody's board with ten callers of its own, its settings' Data
// Directory at root's caller log in the secret folder (`to_root`) or at
// its own; gives the secret folder's real path.
std::string SettingsOfNobodysBoard(const BoardUsersFolder& folders,
                                   bool to_root) {
  const std::string secret =
      std::filesystem::canonical(folders.secret()).string();
  folders.NobodysFile("QUOLVARN.CFG",
                      Settings(to_root ? secret + "/" : "", "LASTCALL"));
  folders.NobodysFile("laston.dat", CallerLogBytes(kTenCallers));
  return secret;
}

// quolvarn-view --preview is the board user's as the run is: a Data
// Directory at root's caller log shows nothing of it and tells what the
// run would; the board's own log is shown.
TEST(RootWorksAsTheBoardsUser, ThePreviewIsThatUsersToo) {
  if (MaySkip()) GTEST_SKIP() << kNeedsRoot;
  for (const bool to_root : {true, false}) {
    const BoardUsersFolder folders(CallerLogBytes(kTenCallers), "laston.dat");
    const std::string secret = SettingsOfNobodysBoard(folders, to_root);
    RunOptions options;
    options.directory = folders.board();
    options.args = {"--preview", "--plain"};
    const RunResult result = RunProgram(QUOLVARN_VIEW_BINARY, options);
    if (!to_root) {
      EXPECT_EQ(result.exit_code, 0) << result.errors;
      EXPECT_NE(result.output.find(kTenCallers[0].handle), std::string::npos)
          << result.output;
      continue;
    }
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(result.errors.starts_with(
        "quolvarn: cannot open the caller log \"" + secret +
        "/laston.dat\": Permission denied (error 5)\n"))
        << result.errors;
    EXPECT_NE(result.errors.find("quolvarn-view: no preview of the next "
                                 "quolvarn run: it would stop with exit code "
                                 "5"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(Names(folders.board()),
              (std::set<std::string>{"QUOLVARN.CFG", "laston.dat"}));
  }
}

// quolvarn-view with no file named reads the files the board's settings
// name as that user too: a Data Directory at root's caller log lists
// nothing of it, not even into a file of -o, which is the board user's.
TEST(RootWorksAsTheBoardsUser, TheViewerReadsTheBoardsFilesAsThatUser) {
  if (MaySkip()) GTEST_SKIP() << kNeedsRoot;
  for (const bool to_root : {true, false}) {
    const BoardUsersFolder folders(CallerLogBytes(kTenCallers), "laston.dat");
    SettingsOfNobodysBoard(folders, to_root);
    RunOptions options;
    options.directory = folders.board();
    options.args = {"--callers", "--list", "-o", "callers.txt"};
    const RunResult result = RunProgram(QUOLVARN_VIEW_BINARY, options);
    const std::string listed = ReadFileBytes(folders.board() + "/callers.txt");
    EXPECT_EQ(OwnerOf(folders.board() + "/callers.txt"), kNobody);
    if (!to_root) {
      EXPECT_EQ(result.exit_code, 0) << result.errors;
      EXPECT_NE(listed.find(kTenCallers[0].handle), std::string::npos)
          << listed;
      continue;
    }
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(listed.find(kTenCallers[0].handle), std::string::npos) << listed;
    EXPECT_NE(result.errors.find("Permission denied"), std::string::npos)
        << result.errors;
  }
}

// A switch that fails at any step (made to fail by strace), or after which
// root could be had back, stops the run with 5 before anything of the
// board is opened, and standard error names the user and the reason.
TEST(RootWorksAsTheBoardsUser, AFailedSwitchStopsBeforeAnythingIsRead) {
  if (MaySkip()) GTEST_SKIP() << kNeedsRoot;
  const char* const kStrace = "/usr/bin/strace";
  RunOptions probe;
  probe.directory = "/";
  probe.args = {"-o", "/dev/null", "/bin/true"};
  if (access(kStrace, X_OK) != 0 || RunProgram(kStrace, probe).exit_code != 0) {
    GTEST_SKIP() << "no strace that may trace here, to fail the switch";
  }
  struct {
    const char* injected;
    const char* told;
  } cases[] = {
      {"setgroups:error=EPERM", "setgroups: Operation not permitted"},
      {"setgid:error=EPERM", "setgid: Operation not permitted"},
      {"setuid:error=EAGAIN", "setuid: Resource temporarily unavailable"},
      {"setuid:retval=0:when=2", "root's rights were still there after setuid"},
  };
  for (const auto& c : cases) {
    const BoardUsersFolder folders("root's own file");
    folders.NobodysFile("QUOLVARN.CFG", Settings("", "LASTCALL"));
    folders.NobodysFile("laston.dat", CallerLogBytes(kTenCallers));
    TempDir logs;
    RunOptions options;
    options.directory = folders.board();
    options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    options.args = {"-f",           "-qq",
                    "-e",           "trace=openat,setgroups,setgid,setuid",
                    "-e",           std::string("inject=") + c.injected,
                    "-o",           logs.Join("trace"),
                    QUOLVARN_BINARY};
    const RunResult result = RunProgram(kStrace, options);
    EXPECT_EQ(result.exit_code, 5) << c.injected << ": " << result.errors;
    EXPECT_TRUE(MatchesPattern(result.output, StopLinePattern(5)))
        << c.injected << ": " << result.output;
    EXPECT_EQ(
        result.errors,
        std::string("quolvarn: cannot become the user \"nobody\", the "
                    "owner of the current folder, to run as that user: ") +
            c.told + "; nothing was read\n")
        << c.injected;
    const std::string trace = ReadFileBytes(logs.Join("trace"));
    for (const char* name : {"QUOLVARN.CFG", "laston.dat"}) {
      EXPECT_EQ(trace.find(name), std::string::npos) << c.injected << trace;
    }
    EXPECT_EQ(Names(folders.board()),
              (std::set<std::string>{"QUOLVARN.CFG", "laston.dat"}));
  }
}

}  // namespace
}  // namespace quolvarn::testing
