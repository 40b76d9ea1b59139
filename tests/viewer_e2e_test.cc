// quolvarn-view without a terminal: the sample board's bulletins as plain
// text, ANSI text and a web page, caller logs as a table and as a list,
// and the command line's answers to help, mistakes and bad files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/board_users_folder.h"
#include "tests/support/process_state.h"
#include "tests/support/run_binary.h"
#include "tests/support/unprivileged.h"
#include "tests/support/viewer_board.h"
#include "text/cp437.h"

namespace quolvarn::testing {
namespace {

// What a caller sees of a bulletin that never wraps, as plain text: the
// colour codes and %PA gone, %CL a form feed, the glyphs in UTF-8 and each
// line without its trailing blanks.
std::string PlainOf(const std::string& bulletin) {
  std::string text;
  for (size_t i = 0; i < bulletin.size(); ++i) {
    const std::string_view rest = std::string_view(bulletin).substr(i);
    if (rest.size() >= 3 && rest[0] == '|' && isdigit(rest[1]) &&
        isdigit(rest[2]) && std::stoi(std::string(rest.substr(1, 2))) <= 23) {
      i += 2;
    } else if (rest.starts_with("%PA")) {
      i += 2;
    } else if (rest.starts_with("%CL")) {
      text += '\f';
      i += 2;
    } else if (rest.starts_with("\r\n")) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      text += '\n';
      i += 1;
    } else {
      text += Cp437ToUtf8(static_cast<uint8_t>(rest[0]));
    }
  }
  return text;
}

std::string ReplacedOnce(const std::string& text, const std::string& from,
                         const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + to + text.substr(at + from.size());
}

std::string WithoutSgr(const std::string& ansi) {
  std::string text;
  for (size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\x1b' && i + 1 < ansi.size() && ansi[i + 1] == '[') {
      const size_t end = ansi.find('m', i);
      if (end != std::string::npos &&
          ansi.find_first_not_of("0123456789;", i + 2) == end) {
        i = end;
        continue;
      }
    }
    text += ansi[i];
  }
  return text;
}

TEST(ViewerEndToEnd, HelpVersionAndCommandLineMistakes) {
  ViewerBoard board;
  const RunResult help = board.View({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(
      help.output.starts_with("Usage: quolvarn-view [OPTIONS] [FILE...]\n"))
      << help.output;
  EXPECT_EQ(help.errors, "");

  const RunResult version = board.View({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.output.starts_with("quolvarn-view ")) << version.output;
  EXPECT_EQ(std::count(version.output.begin(), version.output.end(), '\n'), 1);

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"--bogus"}, {"-z", "LASTCALL.ASC"}, {"--html", "--ansi"}}) {
    const RunResult wrong = board.View(args);
    EXPECT_EQ(wrong.exit_code, 2) << args[0];
    EXPECT_EQ(wrong.output, "") << args[0];
    EXPECT_TRUE(wrong.errors.starts_with("quolvarn-view: ")) << wrong.errors;
    EXPECT_EQ(std::count(wrong.errors.begin(), wrong.errors.end(), '\n'), 1)
        << wrong.errors;
  }
}

TEST(ViewerEndToEnd, SampleBulletinsAsPlainText) {
  ViewerBoard board;
  const std::string asc = board.Read("LASTCALL.ASC");
  const RunResult shown = board.View({"LASTCALL.ASC"});
  EXPECT_EQ(shown.exit_code, 0) << shown.errors;
  EXPECT_EQ(shown.errors, "");
  EXPECT_EQ(shown.output, PlainOf(asc));
  EXPECT_NE(shown.output.find(
                "\n                │ 33600 │Marigold Fenwick       │ 11:58pm│"
                " Yes  │\n"),
            std::string::npos)
      << shown.output;

  // No file: the .ASC and the .RIP that QUOLVARN.CFG names. The .RIP shows
  // its text without the RIPscrip lines, with a note.
  const RunResult both = board.View({});
  EXPECT_EQ(both.exit_code, 0) << both.errors;
  // Each named before it.
  EXPECT_EQ(both.output, "==> LASTCALL.ASC <==\n" + PlainOf(asc) +
                             "==> LASTCALL.RIP <==\n" + PlainOf(asc));
  EXPECT_EQ(
      both.errors,
      "quolvarn-view: \"LASTCALL.RIP\": a RIPscrip screen, shown as its text "
      "(--png and --html draw it)\n");

  // In ANSI text with the colours reset first, in CP437 with CR LF.
  EXPECT_EQ(
      board.View({"--ansi"}).output.rfind("\x1b[0m==> LASTCALL.ASC <==\n", 0),
      0u);
  const std::string cp437 = board.View({"--cp437", "--plain"}).output;
  EXPECT_EQ(cp437.rfind("==> LASTCALL.ASC <==\r\n", 0), 0u);
  EXPECT_NE(cp437.find("\r\n==> LASTCALL.RIP <==\r\n"), std::string::npos);

  // Standard input, and --plain, give the same.
  EXPECT_EQ(board.View({"-"}, asc).output, PlainOf(asc));
  EXPECT_EQ(board.View({"--plain", "--no-pause", "LASTCALL.ASC"}).output,
            PlainOf(asc));
  const RunResult rip_in = board.View({"-"}, board.Read("LASTCALL.RIP"));
  EXPECT_EQ(rip_in.output, PlainOf(asc));
  EXPECT_NE(rip_in.errors.find("standard input: a RIPscrip screen, shown as"),
            std::string::npos);
}

TEST(ViewerEndToEnd, SampleBulletinAsAnsiText) {
  ViewerBoard board;
  const std::string asc = board.Read("LASTCALL.ASC");
  const RunResult ansi = board.View({"--ansi", "LASTCALL.ASC"});
  EXPECT_EQ(ansi.exit_code, 0) << ansi.errors;
  EXPECT_EQ(WithoutSgr(ansi.output),
            ReplacedOnce(PlainOf(asc), "\f", "\x1b[2J\x1b[H"));
  // Frame 09, baud 10, name 15, time 14, new 12, all on black: bright
  // blue, green, white, yellow, red.
  EXPECT_NE(ansi.output.find("\x1b[0;1;34;40m                │ "
                             "\x1b[0;1;32;40m33600 \x1b[0;1;34;40m│"
                             "\x1b[0;1;37;40mMarigold Fenwick       "
                             "\x1b[0;1;34;40m│ \x1b[0;1;33;40m11:58pm"
                             "\x1b[0;1;34;40m│ \x1b[0;1;31;40mYes  "
                             "\x1b[0;1;34;40m│\x1b[0m\n"),
            std::string::npos)
      << ansi.output;

  // CP437: the bulletin's own bytes, CR LF line ends.
  const RunResult cp437 = board.View({"--cp437", "LASTCALL.ASC"});
  EXPECT_EQ(cp437.exit_code, 0);
  const std::string bytes = WithoutSgr(cp437.output);
  EXPECT_NE(bytes.find("\r\n                \xB3 33600 \xB3Marigold Fenwick"
                       "       \xB3 11:58pm\xB3 Yes  \xB3\r\n"),
            std::string::npos)
      << bytes;
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
  EXPECT_EQ(board.View({"--plain", "--cp437", "LASTCALL.ASC"}).output,
            ReplacedOnce(bytes, "\x1b[2J\x1b[H", "\f"));
}

TEST(ViewerEndToEnd, SampleBulletinAsAWebPage) {
  ViewerBoard board;
  const RunResult page = board.View({"--html", "LASTCALL.ASC"});
  EXPECT_EQ(page.exit_code, 0) << page.errors;
  EXPECT_TRUE(page.output.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(page.output.find("<title>LASTCALL.ASC</title>"), std::string::npos);
  EXPECT_NE(page.output.find("Marigold Fenwick"), std::string::npos);
  // The whole screen from the %CL on, 25 rows, the first of them empty,
  // each a line of the <pre>.
  const size_t pre = page.output.find("<pre>\n");
  const size_t end = page.output.find("</pre>");
  ASSERT_NE(pre, std::string::npos);
  EXPECT_EQ(std::count(page.output.begin() + static_cast<long>(pre) + 6,
                       page.output.begin() + static_cast<long>(end), '\n'),
            25);

  const RunResult rip = board.View({"--html"});
  EXPECT_NE(rip.output.find("<title>LASTCALL.ASC, LASTCALL.RIP</title>"),
            std::string::npos);
  EXPECT_NE(rip.output.find("<img "), std::string::npos);
}

TEST(ViewerEndToEnd, CallerLogAsATableAndAsAList) {
  ViewerBoard board;
  const RunResult table = board.View({"--callers"});
  EXPECT_EQ(table.exit_code, 0) << table.errors;
  EXPECT_EQ(table.errors, "");
  EXPECT_EQ(table.output,
            "Record  Handle             Baud   Time     New\n"
            "     0  Marigold Fenwick   33600  11:58pm  yes\n"
            "     1  Captain Driftwood  28800  11:31pm  no\n"
            "     2  The Lamplighter    14400  10:47pm  no\n"
            "     3  Osric Vell         2400   10:02pm  yes\n"
            "     4  Night Owl Nora     57600  9:40pm   no\n"
            "     5  Brass Tacks        9600   9:13pm   no\n"
            "     6  Quiet Harbour      19200  8:55pm   yes\n"
            "     7  Juniper Ashgrove   33600  8:21pm   no\n"
            "     8  Sysop              Local  7:30pm   no\n"
            "     9  Pixel Pilgrim      1200   6:04pm   no\n");

  // The list makes the same log again.
  const RunResult list = board.View({"--callers", "--list", "laston.dat"});
  EXPECT_EQ(list.exit_code, 0) << list.errors;
  WriteFileBytes(board.dir().Join("listed.txt"), list.output);
  RunOptions make;
  make.directory = board.dir().path();
  make.args = {"listed.txt", "again.dat"};
  const RunResult made = RunProgram(QUOLVARN_MKLOG_BINARY, make);
  EXPECT_EQ(made.exit_code, 0) << made.errors;
  EXPECT_EQ(board.Read("again.dat"), board.Read("laston.dat"));
}

TEST(ViewerEndToEnd, CutOffCallerLog) {
  ViewerBoard board;
  WriteFileBytes(board.dir().Join("short.dat"),
                 board.Read("laston.dat").substr(0, 92 * 3 + 50));
  const RunResult table = board.View({"--callers", "short.dat"});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_EQ(std::count(table.output.begin(), table.output.end(), '\n'), 4)
      << table.output;
  EXPECT_EQ(table.errors,
            "quolvarn-view: \"short.dat\": 326 bytes is not a multiple of 92: "
            "record 3 is cut off, it starts at byte 276 and holds 50 of its "
            "92 bytes (quolvarn stops with error 100 when it reads it)\n");
}

// A record that the disk fails to give (EIO made by strace at the first
// read by position, past the first 4 KiB) ends the listing there, told as
// any failed read is: what, the file as found, the reason and its number.
TEST(ViewerEndToEnd, ARecordThatCannotBeReadIsToldAsAnyRead) {
  const char* const kStrace = "/usr/bin/strace";
  ViewerBoard board;
  RunOptions probe;
  probe.directory = board.dir().path();
  probe.args = {"-o", "/dev/null", "/bin/true"};
  if (access(kStrace, X_OK) != 0 || RunProgram(kStrace, probe).exit_code != 0) {
    GTEST_SKIP() << "no strace that may trace here, to make the read fail";
  }
  std::string log;
  while (log.size() < 8192) log += board.Read("laston.dat");
  WriteFileBytes(board.dir().Join("big.dat"), log);
  RunOptions options;
  options.directory = board.dir().path();
  // The sanitizer build's leak check cannot work under a tracer.
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
  options.args = {"-qq",
                  "-o",
                  "/dev/null",
                  "-P",
                  "big.dat",
                  "-e",
                  "inject=pread64:error=EIO:when=1",
                  QUOLVARN_VIEW_BINARY,
                  "--callers",
                  "--list",
                  "big.dat"};
  const RunResult run = RunProgram(kStrace, options);
  EXPECT_EQ(run.exit_code, 1);
  // The records up to the first past 4 KiB, after the two comment lines.
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'),
            4096 / 92 + 2);
  const std::string real =
      std::filesystem::canonical(board.dir().path()).string();
  EXPECT_NE(
      run.errors.find("quolvarn-view: cannot read record 44 from \"" + real +
                      "/big.dat\": Input/output error (error 162)\n"),
      std::string::npos)
      << run.errors;
}

TEST(ViewerEndToEnd, FilesThatCannotBeShown) {
  ViewerBoard board;
  std::mt19937 random(7);
  std::string junk(64 * 1024, '\0');
  for (char& c : junk) c = static_cast<char>(random());
  WriteFileBytes(board.dir().Join("junk.bin"), junk);
  WriteFileBytes(board.dir().Join("huge.asc"),
                 std::string(10 * 1024 * 1024, 'x'));

  // A file found is named as the system found it, after its links.
  const std::string real =
      std::filesystem::canonical(board.dir().path()).string();
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string errors;
    std::string input = {};
  } cases[] = {
      {{"missing.asc"},
       1,
       "quolvarn-view: cannot read \"missing.asc\": No such file or "
       "directory (error 2)\n"},
      {{"."},
       1,
       "quolvarn-view: cannot read \"" + real +
           "\": Is a directory (error 5)\n"},
      {{"huge.asc"},
       1,
       "quolvarn-view: cannot read \"" + real +
           "/huge.asc\": File too large (error 101)\n"
           "quolvarn-view: \"" +
           real +
           "/huge.asc\" holds more than 1048576 bytes, more than any "
           "bulletin, list of callers or settings file\n"},
      // Standard input is named so, not by the pipe behind it.
      {{"-"},
       1,
       "quolvarn-view: cannot read standard input: File too large (error "
       "101)\n"
       "quolvarn-view: standard input holds more than 1048576 bytes, more "
       "than any bulletin, list of callers or settings file\n",
       std::string(2 * 1024 * 1024, 'x')},
      {{"--callers", "missing.dat"},
       1,
       "quolvarn-view: cannot read \"missing.dat\": No such file or "
       "directory (error 2)\n"},
      // The other files are still shown.
      {{"missing.asc", "LASTCALL.ASC"},
       1,
       "quolvarn-view: cannot read \"missing.asc\": No such file or "
       "directory (error 2)\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = board.View(c.args, c.input);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args[0];
    EXPECT_EQ(result.errors, c.errors) << c.args[0];
  }
  EXPECT_EQ(board.View({"missing.asc", "LASTCALL.ASC"}).output,
            PlainOf(board.Read("LASTCALL.ASC")));

  // Binary junk is shown like any bytes: rows of at most 80 glyphs.
  for (const char* form : {"--plain", "--ansi", "--html", "--cp437"}) {
    const RunResult result = board.View({form, "junk.bin"});
    EXPECT_EQ(result.exit_code, 0) << form << result.errors;
    EXPECT_FALSE(result.output.empty()) << form;
  }
  const std::string plain = board.View({"junk.bin"}).output;
  size_t line_start = 0;
  for (size_t i = 0; i <= plain.size(); ++i) {
    if (i < plain.size() && plain[i] != '\n' && plain[i] != '\f') continue;
    size_t glyphs = 0;
    for (size_t j = line_start; j < i; ++j) {
      glyphs += (static_cast<uint8_t>(plain[j]) & 0xC0) != 0x80;
    }
    EXPECT_LE(glyphs, 80u);
    line_start = i + 1;
  }
  const RunResult table = board.View({"--callers", "junk.bin"});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_NE(table.errors.find("65536 bytes is not a multiple of 92"),
            std::string::npos);
}

// The files shown, and quolvarn-mklog's list, are read as quolvarn reads
// its own: root's run in a folder of the board's user (here nobody) does
// not follow that user's link to a file of root's in a folder only root may
// enter, reads nothing of it and writes nothing, and says so as quolvarn
// does; that user's link to a file of that user's own is read. Standard
// input named by its path is shown as "-" is.
TEST(ViewerEndToEnd, RootReadsNoFileThroughTheBoardUsersLink) {
  ViewerBoard board;
  const std::string bulletin = board.Read("LASTCALL.ASC");
  const RunResult piped = board.View({"/dev/stdin"}, bulletin);
  EXPECT_EQ(piped.exit_code, 0) << piped.errors;
  EXPECT_EQ(piped.output, PlainOf(bulletin));
  if (!RunsAsRoot()) {
    GTEST_SKIP() << "the rest needs root: the run is root's, the link another "
                    "user's";
  }
  constexpr char kSecret[] = "root's own text, for nobody's eyes\r\n";
  constexpr char kList[] = "Ann|2400|1:00pm|1\n";
  const struct {
    const char* program;
    const char* name;  // the link of nobody's
    std::string own;   // what nobody's own file holds
    std::vector<std::string> args;
    int refused_exit;
    std::string refused_line;  // before the link's own line
    std::string read_output;
  } cases[] = {
      {QUOLVARN_VIEW_BINARY,
       "LASTCALL.ASC",
       bulletin,
       {"--plain", "LASTCALL.ASC"},
       1,
       "quolvarn-view: cannot read ",
       PlainOf(bulletin)},
      {QUOLVARN_MKLOG_BINARY,
       "LIST.TXT",
       kList,
       {"LIST.TXT", "out.dat"},
       5,
       "quolvarn-mklog: cannot read the list ",
       "out.dat: 1 caller\n"},
  };
  for (const auto& c : cases) {
    for (const bool to_root : {true, false}) {
      const BoardUsersFolder folders(kSecret);
      const std::string folder = folders.board();
      const std::string own_file = folders.NobodysFile("own", c.own);
      folders.NobodysLink(c.name, to_root ? folders.root_file() : own_file);

      RunOptions options;
      options.directory = folder;
      options.args = c.args;
      const RunResult run = RunProgram(c.program, options);
      if (!to_root) {
        EXPECT_EQ(run.exit_code, 0) << c.name << run.errors;
        EXPECT_EQ(run.output, c.read_output) << c.name;
        continue;
      }
      EXPECT_EQ(run.exit_code, c.refused_exit) << c.name;
      EXPECT_EQ(run.output, "") << c.name;
      EXPECT_FALSE(std::filesystem::exists(folder + "/out.dat")) << c.name;
      const std::string shown =
          std::filesystem::canonical(folder).string() + "/" + c.name;
      const std::string prefix =
          c.refused_line.substr(0, c.refused_line.find(' ') + 1);
      EXPECT_EQ(run.errors,
                c.refused_line + "\"" + shown + "\": access denied\n" + prefix +
                    "the link \"" + shown +
                    "\" belongs to the user \"nobody\" and leads to \"" +
                    std::filesystem::canonical(folders.root_file()).string() +
                    "\" of the user \"root\": a link is followed only when "
                    "it belongs to the user running quolvarn, to root, or to "
                    "the owner of what it leads to\n")
          << c.name;
    }
  }
}

// quolvarn-view started in `directory` with no terminal, standard input
// from `input`, standard output to `output` (-1: nowhere); its exit code once
// it ends (-1 when it does not end by itself or a signal killed it).
class StartedView {
 public:
  StartedView(const std::string& directory,
              const std::vector<std::string>& args, int input,
              int output = -1) {
    pid_ = fork();
    if (pid_ != 0) return;
    setsid();
    const int null = open("/dev/null", O_WRONLY);
    if (output < 0) output = null;
    if (null < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 ||
        dup2(null, 2) < 0 || chdir(directory.c_str()) != 0) {
      _exit(120);
    }
    std::vector<char*> argv = {const_cast<char*>(QUOLVARN_VIEW_BINARY)};
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(QUOLVARN_VIEW_BINARY, argv.data());
    _exit(127);
  }
  ~StartedView() { Wait(); }
  pid_t pid() const { return pid_; }
  int Wait() {
    if (!ended_) {
      int status = 0;
      if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
      ended_ = true;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return code_;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
};

// Ctrl-C (or SIGTERM, SIGHUP) while the viewer waits for a file to come,
// a FIFO without a writer or standard input that stays open, ends it with
// 255 at once.
TEST(ViewerEndToEnd, SignalsEndAWaitForInput) {
  ViewerBoard board;
  ASSERT_EQ(mkfifo(board.dir().Join("fifo.asc").c_str(), 0644), 0);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  struct Case {
    std::vector<std::string> args;
    int input;
    long waits_in;
  } cases[] = {
      {{"fifo.asc"}, null, SYS_openat},
      {{"--callers", "fifo.asc"}, null, SYS_openat},
      {{"-"}, pipe_ends[0], SYS_read},
      {{"--html", "-"}, pipe_ends[0], SYS_read},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      StartedView view(board.dir().path(), c.args, c.input);
      ASSERT_TRUE(WaitUntil([&] {
        return CatchesSignal(view.pid(), signal) &&
               WaitsInSystemCall(view.pid(), c.waits_in);
      })) << c.args[0];
      kill(view.pid(), signal);
      EXPECT_EQ(view.Wait(), 255) << c.args.back() << " signal " << signal;
    }
  }
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  close(null);
}

// The same while it waits to write, to a pipe that nobody reads: a page and
// a table of more than the pipe holds.
TEST(ViewerEndToEnd, SignalsEndAWaitForOutput) {
  ViewerBoard board;
  WriteFileBytes(board.dir().Join("big.asc"), std::string(1000 * 1000, 'x'));
  const int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--html", "big.asc"},
        std::vector<std::string>{"--ansi", "big.asc"},
        std::vector<std::string>{"--callers", "big.asc"}}) {
    for (const int signal : {SIGINT, SIGTERM}) {
      int pipe_ends[2];
      ASSERT_EQ(pipe(pipe_ends), 0);
      StartedView view(board.dir().path(), args, null, pipe_ends[1]);
      close(pipe_ends[1]);
      ASSERT_TRUE(WaitUntil([&] {
        return CatchesSignal(view.pid(), signal) &&
               WaitsInSystemCall(view.pid(), SYS_write);
      })) << args[0];
      kill(view.pid(), signal);
      EXPECT_EQ(view.Wait(), 255) << args[0] << " signal " << signal;
      close(pipe_ends[0]);
    }
  }
  close(null);
}

// With no file named, the files come from QUOLVARN.CFG; when one of them
// is not there because of a mistake in that file, the viewer tells the
// remedy, as quolvarn does.
TEST(ViewerEndToEnd, ConfigurationMistakesGetTheirRemedy) {
  ViewerBoard board;
  const std::string config = board.Read("QUOLVARN.CFG");
  const std::string lf_only = [&] {
    std::string text = config;
    std::erase(text, '\r');
    return text;
  }();
  ASSERT_EQ(mkdir(board.dir().Join("DATA").c_str(), 0755), 0);
  WriteFileBytes(board.dir().Join("DATA/laston.dat"), board.Read("laston.dat"));
  const std::string no_slash = "DATA" + config.substr(config.find('\r'));
  struct Case {
    std::string config;
    std::vector<std::string> args;
    std::string remedy;
  } cases[] = {
      {lf_only, {}, "it needs CR LF line ends"},
      {lf_only, {"--callers"}, "it needs CR LF line ends"},
      {no_slash, {"--callers"}, "lacks its closing /"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(board.dir().Join("QUOLVARN.CFG"), c.config);
    const RunResult result = board.View(c.args);
    EXPECT_EQ(result.exit_code, 1) << c.remedy;
    EXPECT_NE(result.errors.find(c.remedy), std::string::npos) << result.errors;
    // A file read as one line names no folder to make.
    EXPECT_EQ(result.errors.find("mkdir"), std::string::npos) << result.errors;
  }
}

// A number line that is not a number: the viewer names the line that
// holds it, as quolvarn does, also where the number was looked for across
// empty lines.
TEST(ViewerEndToEnd, BadNumberLineIsNamed) {
  ViewerBoard board;
  std::string config = board.Read("QUOLVARN.CFG");
  std::vector<std::string> lines;
  for (size_t at = 0; at < config.size();) {
    const size_t end = config.find("\r\n", at);
    lines.push_back(config.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_GE(lines.size(), 12u);
  lines.resize(12);
  lines[10] = "";
  lines[11] = "";
  lines.push_back("zz");
  std::string broken;
  for (const std::string& line : lines) broken += line + "\r\n";
  WriteFileBytes(board.dir().Join("QUOLVARN.CFG"), broken);
  const RunResult result = board.View({});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.errors.find("line 13 holds \"zz\", which is not a number"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(result.output, "");
}

TEST(ViewerEndToEnd, NoConfigurationAndNoFile) {
  TempDir empty;
  RunOptions options;
  options.directory = empty.path();
  const RunResult result = RunProgram(QUOLVARN_VIEW_BINARY, options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "quolvarn-view: cannot read the configuration file "
            "\"QUOLVARN.CFG\": No such file or directory (error 2)\n"
            "quolvarn-view: name the files to show, or run in the board's "
            "directory\n");
}

}  // namespace
}  // namespace quolvarn::testing
