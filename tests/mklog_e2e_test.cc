// quolvarn-mklog as a sysop runs it: the list in, the caller log out
// through the same file layer as the bulletins (devices, FIFOs, links, hard
// links, owners and modes), input refused beyond its limit, the command
// line, and no control byte raw on a terminal, neither from it nor from the
// list quolvarn-view makes of a log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/caller_records.h"
#include "tests/support/process_state.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

constexpr char kList[] = "Ann|2400|1:00pm|1\n|12Red|Baron|28800|11:58pm|0\n";

std::string Log() {
  return CallerLogBytes(
      {{"2400", "Ann", "1:00pm", 1}, {"28800", "|12Red|Baron", "11:58pm", 0}});
}

RunResult MakeLog(const TempDir& dir, const std::vector<std::string>& args,
                  const std::string& input = {}) {
  return RunLogMaker(dir.path(), args, input);
}

// The same through sh, for what a shell sets up first (a redirection, a
// name that holds the process number); the program is "$0".
RunResult MakeLogThroughShell(const TempDir& dir, const std::string& script) {
  RunOptions options;
  options.directory = dir.path();
  options.args = {"-c", script, QUOLVARN_MKLOG_BINARY};
  return RunProgram("/bin/sh", options);
}

struct stat StatOf(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Each case makes what stands at the log's name, runs the program on it,
// and checks what became of it.
struct OutputCase {
  const char* what;
  std::function<std::string(const TempDir&)> prepare;  // gives the name
  std::function<void(const TempDir&, const std::string&)> check;
};

const OutputCase kOutputCases[] = {
    {"a device is written through, not replaced",
     [](const TempDir&) { return std::string("/dev/null"); },
     [](const TempDir&, const std::string&) {
       EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
     }},
    {"a link is written where it points",
     [](const TempDir& dir) {
       WriteFileBytes(dir.Join("real.dat"), "old");
       EXPECT_EQ(symlink("real.dat", dir.Join("laston.dat").c_str()), 0);
       return std::string("laston.dat");
     },
     [](const TempDir& dir, const std::string& made) {
       EXPECT_TRUE(S_ISLNK(StatOf(dir.Join("laston.dat")).st_mode));
       EXPECT_EQ(ReadFileBytes(dir.Join("real.dat")), made);
     }},
    {"both names of a hard link see the new log",
     [](const TempDir& dir) {
       WriteFileBytes(dir.Join("laston.dat"), "old");
       EXPECT_EQ(
           link(dir.Join("laston.dat").c_str(), dir.Join("other.dat").c_str()),
           0);
       return std::string("laston.dat");
     },
     [](const TempDir& dir, const std::string& made) {
       EXPECT_EQ(ReadFileBytes(dir.Join("other.dat")), made);
       EXPECT_EQ(StatOf(dir.Join("laston.dat")).st_nlink, 2u);
     }},
    // As root (CI) the old file belongs to nobody and must stay theirs;
    // another user can only give a file to itself, so there the owner is
    // that user's own and only the mode and group tell.
    {"an owned 0640 log keeps its owner, group and mode",
     [](const TempDir& dir) {
       const std::string path = dir.Join("laston.dat");
       WriteFileBytes(path, "old");
       EXPECT_EQ(chmod(path.c_str(), 0640), 0);
       if (geteuid() == 0) {
         EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
       }
       return std::string("laston.dat");
     },
     [](const TempDir& dir, const std::string&) {
       const struct stat st = StatOf(dir.Join("laston.dat"));
       EXPECT_EQ(st.st_mode & 07777, 0640u);
       EXPECT_EQ(st.st_uid, geteuid() == 0 ? 65534u : geteuid());
       EXPECT_EQ(st.st_gid, geteuid() == 0 ? 65534u : getegid());
     }},
    {"an old, longer log is replaced whole",
     [](const TempDir& dir) {
       WriteFileBytes(dir.Join("laston.dat"),
                      std::string(5 * kCallerRecordSize, 'x'));
       return std::string("laston.dat");
     },
     [](const TempDir& dir, const std::string&) {
       EXPECT_EQ(Entries(dir.path()),
                 (std::vector<std::string>{"callers.txt", "laston.dat"}));
     }},
    {"a new log is made with nothing left beside it",
     [](const TempDir&) { return std::string("new.dat"); },
     [](const TempDir& dir, const std::string&) {
       EXPECT_EQ(Entries(dir.path()),
                 (std::vector<std::string>{"callers.txt", "new.dat"}));
     }},
};

TEST(MakeLog, WritesItsLogThroughTheFileLayer) {
  for (const OutputCase& c : kOutputCases) {
    TempDir dir;
    WriteFileBytes(dir.Join("callers.txt"), kList);
    const std::string name = c.prepare(dir);
    // -f: most cases stand for a log that is there already.
    const RunResult result = MakeLog(dir, {"-f", "callers.txt", name});
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.errors;
    EXPECT_EQ(result.errors, "") << c.what;
    EXPECT_EQ(result.output, name + ": 2 callers\n") << c.what;
    if (name != "/dev/null") {
      EXPECT_EQ(ReadFileBytes(dir.Join(name)), Log()) << c.what;
    }
    c.check(dir, Log());
  }
}

TEST(MakeLog, WritesOneRecordPerCaller) {
  TempDir dir;
  const std::string longest(69, 'H');
  WriteFileBytes(dir.Join("callers.txt"),
                 "# comment\n"
                 "\n"
                 "|12Red|Baron|28800|11:58pm|1\r\n" +
                     longest +
                     "|57600|10:00:00pm|255\n"
                     "\x8E\x99|||");
  const RunResult result = MakeLog(dir, {"callers.txt", "laston.dat"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "laston.dat: 3 callers\n");
  EXPECT_EQ(ReadFileBytes(dir.Join("laston.dat")),
            CallerLogBytes({{"28800", "|12Red|Baron", "11:58pm", 1},
                            {"57600", longest, "10:00:00pm", 255},
                            {"", "\x8E\x99", "", 0}}));
}

// A stale twin beside the live log is the classic way a board's bulletin
// goes stale: the log maker names both, and writes the name as given.
TEST(MakeLog, WarnsWhenItWritesANameBesideAnotherCapitalisation) {
  TempDir dir;
  WriteFileBytes(dir.Join("callers.txt"), kList);
  WriteFileBytes(dir.Join("LASTON.DAT"), "old");
  WriteFileBytes(dir.Join("laston.dat"), "older!");
  const RunResult beside =
      MakeLog(dir, {"--force", "callers.txt", "laston.dat"});
  ASSERT_EQ(beside.exit_code, 0) << beside.errors;
  EXPECT_EQ(ReadFileBytes(dir.Join("LASTON.DAT")), "old");
  EXPECT_EQ(ReadFileBytes(dir.Join("laston.dat")), Log());
  EXPECT_EQ(beside.errors.rfind("quolvarn-mklog: warning: ", 0), 0u)
      << beside.errors;
  EXPECT_NE(beside.errors.find("\"laston.dat\" (6 bytes"), std::string::npos)
      << beside.errors;
  EXPECT_NE(beside.errors.find("\"LASTON.DAT\" (3 bytes"), std::string::npos)
      << beside.errors;
  // Alone, the name is written without a word.
  TempDir alone;
  WriteFileBytes(alone.Join("callers.txt"), kList);
  const RunResult quiet = MakeLog(alone, {"callers.txt", "laston.dat"});
  ASSERT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.errors, "");
}

TEST(MakeLog, AFifoIsWrittenThroughToItsReader) {
  TempDir dir;
  WriteFileBytes(dir.Join("callers.txt"), kList);
  const std::string fifo = dir.Join("laston.dat");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY);
    if (fd < 0) return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
      received.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
  });
  const RunResult result = MakeLog(dir, {"callers.txt", "laston.dat"});
  reader.join();
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(received, Log());
  EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
}

// A FIFO that nobody reads is given a second to find its reader, then the
// run ends with 1, saying that nobody reads it; nothing is left behind.
TEST(MakeLog, AFifoWithoutAReaderIsNotWaitedFor) {
  TempDir dir;
  WriteFileBytes(dir.Join("callers.txt"), kList);
  ASSERT_EQ(mkfifo(dir.Join("laston.dat").c_str(), 0600), 0);
  const RunResult result = MakeLog(dir, {"callers.txt", "laston.dat"});
  EXPECT_EQ(result.exit_code, 1);
  const std::string fifo =
      std::filesystem::canonical(dir.path()).string() + "/laston.dat";
  EXPECT_EQ(result.errors,
            "quolvarn-mklog: cannot make the caller log \"" + fifo +
                "\": No such device or address (error 152)\n"
                "quolvarn-mklog: \"" +
                fifo +
                "\" is a FIFO that no program reads: nothing is written "
                "there until one does (start its reader first)\n");
  EXPECT_EQ(Entries(dir.path()),
            (std::vector<std::string>{"callers.txt", "laston.dat"}));
  EXPECT_TRUE(S_ISFIFO(StatOf(dir.Join("laston.dat")).st_mode));
}

// The old writer's temporary name could be foreseen from the process
// number, and it removed or wrote whatever stood there. What is planted
// there now is left alone.
TEST(MakeLog, APlantedFileAtTheOldTemporaryNameIsLeftAlone) {
  TempDir dir;
  WriteFileBytes(dir.Join("callers.txt"), kList);
  WriteFileBytes(dir.Join("victim"), "precious");
  const RunResult result = MakeLogThroughShell(
      dir,
      "ln -s victim .make_laston-$$~ && echo planted > .make_laston-$$~.file"
      " && exec \"$0\" callers.txt laston.dat");
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadFileBytes(dir.Join("laston.dat")), Log());
  EXPECT_EQ(ReadFileBytes(dir.Join("victim")), "precious");
  const std::vector<std::string> names = Entries(dir.path());
  EXPECT_EQ(names.size(), 5u);
  for (const std::string& name : names) {
    if (!name.starts_with(".make_laston-")) continue;
    const struct stat st = StatOf(dir.Join(name));
    EXPECT_TRUE(name.ends_with(".file") ? S_ISREG(st.st_mode)
                                        : S_ISLNK(st.st_mode))
        << name;
  }
}

// /dev/zero never ends: the read stops at the limit, with the reason, and
// no log is made; from a file or from standard input alike, which is named
// so and not by the file behind it.
TEST(MakeLog, RefusesAListBeyondItsLimit) {
  const struct {
    const char* script;
    const char* named;
  } cases[] = {
      {"exec \"$0\" /dev/zero laston.dat", "\"/dev/zero\""},
      {"exec \"$0\" - laston.dat < /dev/zero", "standard input"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult result = MakeLogThroughShell(dir, c.script);
    EXPECT_EQ(result.exit_code, 1) << c.script;
    EXPECT_EQ(result.errors,
              "quolvarn-mklog: cannot read the list " + std::string(c.named) +
                  ": File too large (error 101)\nquolvarn-mklog: " + c.named +
                  " holds more than 1048576 bytes, more than any bulletin, "
                  "list of callers or settings file\n")
        << c.script;
    EXPECT_EQ(result.output, "") << c.script;
    EXPECT_TRUE(Entries(dir.path()).empty()) << c.script;
  }
  // Just within the limit is a list like any other.
  TempDir dir;
  const std::string line = "Ann|2400|1:00pm|1\n";
  const std::string list =
      std::string(1024 * 1024 - line.size() - 1, '#') + "\n" + line;
  WriteFileBytes(dir.Join("callers.txt"), list);
  const RunResult result = MakeLog(dir, {"callers.txt", "laston.dat"});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "laston.dat: 1 caller\n");
}

// The sanitizers' runtime reserves more address space than any limit that
// could make the program itself run short.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A list within the limit of 200,000 callers takes some 40 MB to turn into
// a log: with 30 MB of address space the memory runs out for real, and the
// run ends with its line and exit code, writing nothing.
TEST(MakeLog, MemoryRunningOutEndsTheRunWithALine) {
  if (kSanitized) GTEST_SKIP() << "no address-space limit under sanitizers";
  TempDir dir;
  std::string list;
  for (int i = 0; i < 200000; ++i) list += "a|||\n";
  WriteFileBytes(dir.Join("callers.txt"), list);
  const RunResult result = MakeLogThroughShell(
      dir, "ulimit -v 30000 && exec \"$0\" callers.txt laston.dat");
  EXPECT_EQ(result.exit_code, 203) << result.errors;
  EXPECT_EQ(result.errors,
            "quolvarn-mklog: out of memory (heap overflow, error 203)\n");
  EXPECT_TRUE(result.output.starts_with("Runtime error 203 at "))
      << result.output;
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"callers.txt"}));
}

TEST(MakeLog, RefusesABadLineAndWritesNothing) {
  struct {
    std::string line;
    std::string error;
  } cases[] = {
      {std::string(70, 'H') + "|2400|1:00pm|0",
       "column 1: handle longer than 69"},
      {"Bob|115200|1:00pm|0", "column 2: baud longer than 5"},
      {"Bob|2400|12:00:00 am|0", "column 3: time longer than 10"},
      {"Bob|2400|1:00pm|256", "column 4: new must be a number 0 to 255"},
      {"Bob|2400|1:00pm|yes", "column 4: new must be a number 0 to 255"},
      {"Bob|2400|1:00pm",
       ": expected handle|baud|time|new (4 columns), found 3"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.Join("callers.txt"), "Ann|2400|1:00pm|0\n" + c.line);
    const RunResult result = MakeLog(dir, {"callers.txt", "laston.dat"});
    EXPECT_EQ(result.exit_code, 1) << c.line;
    EXPECT_TRUE(result.errors.starts_with(
        std::string("quolvarn-mklog: \"callers.txt\", line 2") +
        (c.error.starts_with(":") ? "" : ", ") + c.error))
        << c.line << ": " << result.errors;
    EXPECT_FALSE(FileExists(dir.Join("laston.dat"))) << c.line;
  }
}

TEST(MakeLog, AFailedWriteSaysSoAndLeavesNothingBehind) {
  struct {
    const char* target;
    bool resolved;  // named as the system found it, else as written
    const char* reason;
  } cases[] = {
      {"missing/laston.dat", false, "No such file or directory (error 3)"},
      {"board", true, "Is a directory (error 5)"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.Join("callers.txt"), "Ann|2400|1:00pm|0\n");
    ASSERT_EQ(mkdir(dir.Join("board").c_str(), 0755), 0);
    const RunResult result = MakeLog(dir, {"callers.txt", c.target});
    EXPECT_EQ(result.exit_code, 1) << c.target;
    const std::string path = c.resolved ? dir.Join(c.target) : c.target;
    // The file layer's notices (a folder missing in every capitalisation)
    // follow the line.
    EXPECT_TRUE(result.errors.starts_with(
        "quolvarn-mklog: cannot make the caller log \"" + path +
        "\": " + c.reason + "\n"))
        << result.errors;
    EXPECT_EQ(result.output, "") << c.target;
    EXPECT_EQ(Entries(dir.path()),
              (std::vector<std::string>{"board", "callers.txt"}))
        << c.target;
    EXPECT_TRUE(Entries(dir.Join("board")).empty()) << c.target;
  }
}

// A folder this user may not write to (for root, who may write anywhere,
// the run is made as nobody): the remedy names this program.
TEST(MakeLog, AFolderThatMayNotBeWrittenGetsTheRemedy) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  WriteFileBytes(dir.Join("callers.txt"), kList);
  ASSERT_EQ(mkdir(dir.Join("DATA").c_str(), 0555), 0);
  RunOptions options;
  options.directory = dir.path();
  options.args = {"callers.txt", "DATA/laston.dat"};
  options.unprivileged = true;
  const RunResult result = RunProgram(QUOLVARN_MKLOG_BINARY, options);
  EXPECT_EQ(result.exit_code, 1) << result.errors;
  EXPECT_NE(
      result.errors.find("may not write to the folder \"" + dir.Join("DATA") +
                         "\": give that user write permission on it "
                         "(chmod, chown) or run quolvarn-mklog as its "
                         "owner\n"),
      std::string::npos)
      << result.errors;
  EXPECT_TRUE(Entries(dir.Join("DATA")).empty());
}

TEST(MakeLog, CommandLine) {
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string output_start;
    std::string errors_start;
  } cases[] = {
      {{"-h"}, 0, "usage: quolvarn-mklog [-f] ", ""},
      {{"--help"}, 0, "usage: quolvarn-mklog [-f] ", ""},
      {{"-V"}, 0, "quolvarn-mklog " QUOLVARN_VERSION "\n", ""},
      {{"--version"}, 0, "quolvarn-mklog " QUOLVARN_VERSION "\n", ""},
      {{}, 2, "", "usage: quolvarn-mklog"},
      {{"-x", "a", "b"},
       2,
       "",
       "quolvarn-mklog: unknown option \"-x\"\nusage: quolvarn-mklog"},
      {{"a", "b", "c"}, 2, "", "usage: quolvarn-mklog"},
      {{"--keep", "3", "a", "b"},
       2,
       "",
       "quolvarn-mklog: --keep goes with --add\n"},
      {{"--add", "--keep", "0", "a", "b"},
       2,
       "",
       "quolvarn-mklog: --keep needs a number of records from 1"},
      {{"--add", "-f", "a", "b"}, 2, "", "quolvarn-mklog: --add keeps"},
      {{"--separator", "ab", "a", "b"},
       2,
       "",
       "quolvarn-mklog: --separator needs one character"},
      {{"--fields=handle,speed", "a", "b"},
       2,
       "",
       "quolvarn-mklog: --fields \"handle,speed\": column 2 is \"speed\""},
      {{"a", "b", "--fields"}, 2, "", "quolvarn-mklog: --fields needs a value"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult result = MakeLog(dir, c.args);
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(result.exit_code, c.exit_code) << shown;
    EXPECT_TRUE(result.output.starts_with(c.output_start))
        << shown << ": " << result.output;
    EXPECT_TRUE(result.errors.starts_with(c.errors_start))
        << shown << ": " << result.errors;
    if (c.output_start.empty()) {
      EXPECT_EQ(result.output, "") << shown;
    }
    if (c.errors_start.empty()) {
      EXPECT_EQ(result.errors, "") << shown;
    }
  }
}

// Standard output and standard error on a terminal: what the program sends
// there, byte for byte.
std::string OnTerminal(const std::string& program,
                       const std::vector<std::string>& args,
                       const std::string& directory, int& exit_code) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(120);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  std::string seen;
  if (pid < 0) return seen;
  char buffer[4096];
  ssize_t n;
  while ((n = read(master, buffer, sizeof buffer)) > 0) {
    seen.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return seen;
}

TEST(MakeLog, ATerminalGetsNoControlByteRaw) {
  TempDir dir;
  WriteFileBytes(dir.Join("callers.txt"), kList);
  const std::string name = "log\x1B]0;owned\x07.dat";
  int exit_code = -1;
  const std::string made = OnTerminal(
      QUOLVARN_MKLOG_BINARY, {"callers.txt", name}, dir.path(), exit_code);
  EXPECT_EQ(exit_code, 0) << made;
  EXPECT_EQ(made, "log\\x1B]0;owned\\x07.dat: 2 callers\r\n");
  // A failure names it quoted, on a terminal or not.
  const std::string failed = OnTerminal(
      QUOLVARN_MKLOG_BINARY, {"callers.txt", "missing\x1B[2J/laston.dat"},
      dir.path(), exit_code);
  EXPECT_EQ(exit_code, 1) << failed;
  EXPECT_EQ(failed.find('\x1B'), std::string::npos) << failed;
  EXPECT_NE(failed.find("missing\\x1B[2J/laston.dat\""), std::string::npos)
      << failed;
}

// A handle may hold anything, an escape sequence too: the list goes to a
// file or a pipe as the bytes stand, so that it makes the same log again,
// but a terminal sees the control bytes as \xNN and the others as glyphs.
TEST(CallersList, ReadsBackAsTheLogButShowsNoControlByteOnATerminal) {
  TempDir dir;
  const std::string log = CallerLogBytes({{"2400",
                                           "\x1B]0;owned\x07"
                                           "Ann",
                                           "1:00pm", 1},
                                          {"300", "\x8E\x99rn", "", 0}});
  WriteFileBytes(dir.Join("laston.dat"), log);
  RunOptions options;
  options.directory = dir.path();
  options.args = {"--callers", "--list", "laston.dat"};
  const RunResult piped = RunProgram(QUOLVARN_VIEW_BINARY, options);
  ASSERT_EQ(piped.exit_code, 0) << piped.errors;
  EXPECT_NE(piped.output.find("\n\x1B]0;owned\x07"
                              "Ann|2400|1:00pm|1\n"),
            std::string::npos);
  WriteFileBytes(dir.Join("callers.txt"), piped.output);
  const RunResult again = MakeLog(dir, {"callers.txt", "again.dat"});
  ASSERT_EQ(again.exit_code, 0) << again.errors;
  EXPECT_EQ(ReadFileBytes(dir.Join("again.dat")), log);

  int exit_code = -1;
  const std::string seen =
      OnTerminal(QUOLVARN_VIEW_BINARY, options.args, dir.path(), exit_code);
  EXPECT_EQ(exit_code, 0) << seen;
  EXPECT_EQ(seen.find('\x1B'), std::string::npos) << seen;
  EXPECT_EQ(seen.find('\x07'), std::string::npos) << seen;
  EXPECT_NE(seen.find("\r\n\\x1B]0;owned\\x07Ann|2400|1:00pm|1\r\n"
                      "ÄÖrn|300||0\r\n"),
            std::string::npos)
      << seen;
}

}  // namespace
}  // namespace quolvarn::testing
