#include "terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "terminal/terminal_keys.h"
#include "tests/support/pseudo_terminal.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::PseudoTerminal;

// The keys a pipe holding `bytes` gives, as codes, until its end.
std::string PipedKeys(const std::string& bytes) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const bool written = write(fds[1], bytes.data(), bytes.size()) ==
                       static_cast<ssize_t>(bytes.size());
  close(fds[1]);
  StreamKeys keys(fds[0]);
  std::string codes;
  KeyRead key;
  while ((key = keys.ReadKey()).kind == KeyRead::Kind::kCode) {
    if (!codes.empty()) codes += ' ';
    codes += std::to_string(key.value);
  }
  close(fds[0]);
  if (!written) return "not written";
  return key.kind == KeyRead::Kind::kEnd ? codes : codes + " (no end)";
}

TEST(StreamKeysTest, APipeGivesItsBytesWithUnixLineEndsAsEnter) {
  const struct {
    std::string bytes;
    std::string keys;
  } kCases[] = {
      // Everything but a line end as it is, escape sequences too.
      {"\x1b[A\x7f\xff\x08", "27 91 65 127 255 8"},
      {"a\nb", "97 13 98"},
      {"a\r\nb", "97 13 98"},
      {"a\rb", "97 13 98"},
      // Each line end is one Enter, also in a row and at the very end.
      {"\r\n\r\n", "13 13"},
      {"\n\n", "13 13"},
      {"\r\r\n", "13 13"},
      {"\n\r", "13 13"},
      {"x\r", "120 13"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(PipedKeys(c.bytes), c.keys) << ::testing::PrintToString(c.bytes);
  }
}

TEST(StreamKeysTest, ALineEndRightAfterAFilledFieldBelongsToThatField) {
  const struct {
    std::string bytes;
    std::string keys;
  } kCases[] = {
      {"09\n5\n", "48 57 53 13"},
      {"09\r\n5\r\n", "48 57 53 13"},
      {"09\r5\r", "48 57 53 13"},
      // Only the one line end right after the field: an empty line after
      // it is the next field's Enter.
      {"09\n\n5", "48 57 13 53"},
      // Anything else after the field is the next field's key.
      {"095\n", "48 57 53 13"},
  };
  for (const auto& c : kCases) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.bytes.data(), c.bytes.size()),
              static_cast<ssize_t>(c.bytes.size()));
    close(fds[1]);
    StreamKeys keys(fds[0]);
    std::string codes;
    KeyRead key;
    while ((key = keys.ReadKey()).kind == KeyRead::Kind::kCode) {
      if (!codes.empty()) codes += ' ';
      codes += std::to_string(key.value);
      // A field two wide fills with its second key.
      if (codes == "48 57") keys.FieldFilled();
    }
    close(fds[0]);
    EXPECT_EQ(codes, c.keys) << ::testing::PrintToString(c.bytes);
  }
}

TEST(StreamKeysTest, ACarriageReturnDoesNotWaitForALineFeed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "\r", 1), 1);
  StreamKeys keys(fds[0]);
  // Nothing more is in the pipe, and its writer is still there: a reader
  // that waited for a possible LF would block here.
  const KeyRead enter = keys.ReadKey();
  EXPECT_EQ(enter.kind, KeyRead::Kind::kCode);
  EXPECT_EQ(enter.value, 13);
  ASSERT_EQ(write(fds[1], "\nz", 2), 2);
  close(fds[1]);
  const KeyRead z = keys.ReadKey();
  EXPECT_EQ(z.kind, KeyRead::Kind::kCode);
  EXPECT_EQ(z.value, 'z');
  EXPECT_EQ(keys.ReadKey().kind, KeyRead::Kind::kEnd);
  close(fds[0]);
}

TEST(ScreenDepthTest, DrawnOnlyWhereSomebodyCanSeeIt) {
  using D = std::optional<ColorDepth>;
  const struct {
    bool input_is_terminal;
    bool output_is_terminal;
    const char* term;
    const char* colorterm;
    D depth;
  } kCases[] = {
      {true, true, "xterm-256color", "truecolor", ColorDepth::kTrueColor},
      {true, true, "xterm-256color", nullptr, ColorDepth::k256},
      // By hand with one of them redirected.
      {false, true, "xterm-256color", nullptr, ColorDepth::k256},
      {true, false, "xterm", nullptr, ColorDepth::k16},
      // A board's event or cron: both redirected.
      {false, false, "xterm-256color", "truecolor", std::nullopt},
      // TERM unset or empty: a plain ANSI terminal.
      {true, true, nullptr, "truecolor", ColorDepth::k16},
      {true, true, "", nullptr, ColorDepth::k16},
      {true, true, "dumb", "truecolor", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ScreenDepthFor({c.input_is_terminal, c.output_is_terminal, c.term,
                              c.colorterm}),
              c.depth)
        << "input " << c.input_is_terminal << ", output "
        << c.output_is_terminal << ", TERM " << (c.term ? c.term : "(unset)");
  }
}

// What OpenPlatform() chose, seen from inside a child process: whether the
// screen is drawn, where keys come from, whether standard error goes to
// the screen, the controlling terminal's echo during the run and after the
// display went while the keys are still read (a terminal drawn on and read
// from is given back only when both are gone), and whether it had its old
// modes back after the platform went.
std::string Describe(bool drawn, bool keys_from_terminal, bool stderr_on_screen,
                     bool echo_during_run, bool echo_with_keys_only,
                     bool modes_kept) {
  return std::string(drawn ? "drawn" : "headless") +
         (keys_from_terminal ? ", terminal keys" : ", stream keys") +
         (stderr_on_screen ? ", stderr on screen" : "") + ", echo " +
         (echo_during_run ? "on" : "off") + " then " +
         (echo_with_keys_only ? "on" : "off") +
         (modes_kept ? ", modes kept" : ", modes changed");
}

// Opens the platform in a child of its own session, with a pseudo-terminal
// as its controlling terminal when `controlling`. `streams` tells where
// standard input, output and error go: T that terminal, O another one, N
// /dev/null. TERM as given, COLORTERM unset.
std::string OpenInChild(bool controlling, const char* streams,
                        const char* term) {
  PseudoTerminal terminal, other;
  if (!terminal.ok() || !other.ok()) return "no pseudo-terminal";
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    if (setsid() < 0) _exit(2);
    if (controlling && ioctl(terminal.slave(), TIOCSCTTY, 0) != 0) _exit(3);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) {
      dup2(streams[fd] == 'T'   ? terminal.slave()
           : streams[fd] == 'O' ? other.slave()
                                : null,
           fd);
    }
    if (term == nullptr) {
      unsetenv("TERM");
    } else {
      setenv("TERM", term, 1);
    }
    unsetenv("COLORTERM");
    termios before = {}, during = {}, keys_only = {}, after = {};
    tcgetattr(terminal.slave(), &before);
    bool drawn, keys_from_terminal, stderr_on_screen;
    {
      Platform platform = OpenPlatform();
      drawn = dynamic_cast<TerminalDisplay*>(platform.display.get()) != nullptr;
      keys_from_terminal =
          dynamic_cast<TerminalKeys*>(platform.keys.get()) != nullptr;
      stderr_on_screen = platform.stderr_on_screen;
      tcgetattr(terminal.slave(), &during);
      platform.display.reset();
      tcgetattr(terminal.slave(), &keys_only);
    }
    tcgetattr(terminal.slave(), &after);
    const std::string text = Describe(
        drawn, keys_from_terminal, stderr_on_screen,
        (during.c_lflag & ECHO) != 0, (keys_only.c_lflag & ECHO) != 0,
        before.c_lflag == after.c_lflag && before.c_iflag == after.c_iflag &&
            before.c_cc[VSUSP] == after.c_cc[VSUSP]);
    const bool sent = write(report[1], text.data(), text.size()) ==
                      static_cast<ssize_t>(text.size());
    _exit(sent ? 0 : 4);
  }
  close(report[1]);
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = read(report[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "child ended with status " + std::to_string(status);
  }
  return text;
}

TEST(OpenPlatformTest, DrawsWhereSomebodyCanSeeAndKeepsTheTerminalQuiet) {
  const struct {
    bool controlling;
    const char* streams;
    const char* term;
    const char* choice;
  } kCases[] = {
      // By hand in a shell; also with TERM unset.
      {true, "TTT", "xterm",
       "drawn, terminal keys, stderr on screen, echo off then off, modes kept"},
      {true, "TTT", nullptr,
       "drawn, terminal keys, stderr on screen, echo off then off, modes kept"},
      // Keys typed during the screens do not echo over them.
      {true, "NTT", "xterm",
       "drawn, stream keys, stderr on screen, echo off then on, modes kept"},
      {true, "TNN", "xterm",
       "drawn, terminal keys, echo off then off, modes kept"},
      {true, "TTO", "xterm",
       "drawn, terminal keys, echo off then off, modes kept"},
      // A board's event: nobody sees the screen, and the terminal is left
      // alone although it is the controlling one.
      {true, "NNT", "xterm",
       "headless, stream keys, echo on then on, modes kept"},
      // Not drawn, but keys typed on a terminal are still read raw.
      {true, "TTT", "dumb",
       "headless, terminal keys, echo off then off, modes kept"},
      {false, "TTT", "xterm",
       "headless, terminal keys, echo off then off, modes kept"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(OpenInChild(c.controlling, c.streams, c.term), c.choice)
        << (c.controlling ? "controlling terminal, " : "no terminal, ")
        << c.streams << ", TERM " << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace quolvarn
