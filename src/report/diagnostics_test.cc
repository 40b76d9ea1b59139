#include "report/diagnostics.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "files/files.h"

namespace quolvarn {
namespace {

TEST(Quoted, ValidUtf8StandsAndEveryOtherByteIsEscaped) {
  const struct {
    std::string bytes;
    std::string quoted;
  } cases[] = {
      {"C:\\RG\\DATA\\laston.dat", "\"C:\\RG\\DATA\\laston.dat\""},
      {"", "\"\""},
      {"caf\xC3\xA9/\xE2\x94\x82/\xF0\x9F\x93\x9E",
       "\"caf\xC3\xA9/\xE2\x94\x82/\xF0\x9F\x93\x9E\""},
      // Code page 437 bytes from a board copied from DOS.
      {"\xB3LAST\x82", "\"\\xB3LAST\\x82\""},
      // A line end or a tab inside a value would break the line.
      {"a\nb\r\tc\x7F", "\"a\\x0Ab\\x0D\\x09c\\x7F\""},
      // Overlong forms, surrogates, code points beyond U+10FFFF, a cut
      // sequence: not UTF-8.
      {"\xC0\xAF", "\"\\xC0\\xAF\""},
      {"\xE0\x80\xAF", "\"\\xE0\\x80\\xAF\""},
      {"\xF0\x8F\xBF\xBF", "\"\\xF0\\x8F\\xBF\\xBF\""},
      {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
      {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},
      {"ab\xE2\x94", "\"ab\\xE2\\x94\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      // A C1 control in UTF-8 (CSI, which a terminal may obey).
      {"\xC2\x9B"
       "2J\xC2\xA0",
       "\"\\xC2\\x9B2J\xC2\xA0\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quoted(c.bytes), c.quoted) << c.quoted;
  }
}

TEST(SystemReason, TheSystemsWordsForAnErrnoElseTheDosMeaning) {
  EXPECT_EQ(SystemReason(ENOENT, dos::kFileNotFound),
            "No such file or directory (error 2)");
  EXPECT_EQ(SystemReason(EFBIG, dos::kDiskFull), "File too large (error 101)");
  EXPECT_EQ(SystemReason(EACCES, dos::kAccessDenied),
            "Permission denied (error 5)");
  EXPECT_EQ(SystemReason(0, dos::kReadShort),
            "the file ends before the record");
  EXPECT_EQ(
      CannotLine("open the caller log", {.error = dos::kFileNotFound,
                                         .system_error = ENOENT,
                                         .path = "C:\\RG\\DATA\\laston.dat"}),
      "cannot open the caller log \"C:\\RG\\DATA\\laston.dat\": No such "
      "file or directory (error 2)");
}

TEST(Diagnostics, ScreenRepeatsLeftOutOnlyWhereTheScreenIsOnStandardError) {
  const struct {
    bool screen_on_error_terminal;
    std::string before_flush;
    std::string after_flush;
  } cases[] = {
      // Nobody sees the screen, or standard error goes elsewhere: all of
      // it, at once.
      {false, "quolvarn: NOT Found!\nquolvarn: cannot open x\nab",
       "quolvarn: NOT Found!\nquolvarn: cannot open x\nab"},
      // Drawn where standard error shows: the facts wait for the way out,
      // the screen's own text is not repeated.
      {true, "", "quolvarn: cannot open x\nab"},
  };
  for (const auto& c : cases) {
    StringErrorOutput output;
    Diagnostics diagnostics(
        output, {.screen_on_error_terminal = c.screen_on_error_terminal});
    diagnostics.Repeat("NOT Found!");
    diagnostics.Report("cannot open x");
    diagnostics.Echo("ab");
    EXPECT_EQ(output.text(), c.before_flush) << c.screen_on_error_terminal;
    diagnostics.Flush();
    EXPECT_EQ(output.text(), c.after_flush) << c.screen_on_error_terminal;
  }
}

// Each program's lines carry its own name; a program that draws on the
// terminal only for a while holds its lines for that while.
TEST(Diagnostics, EachProgramItsNameAndItsHold) {
  StringErrorOutput output;
  Diagnostics diagnostics(output, {}, "quolvarn-view");
  diagnostics.Report("before");
  diagnostics.HoldUntilFlush();
  diagnostics.Report("while drawn");
  EXPECT_EQ(output.text(), "quolvarn-view: before\n");
  diagnostics.Flush();
  diagnostics.Report("after");
  EXPECT_EQ(output.text(),
            "quolvarn-view: before\nquolvarn-view: while drawn\n"
            "quolvarn-view: after\n");
}

volatile sig_atomic_t g_alarms = 0;
void OnAlarm(int) { g_alarms = g_alarms + 1; }

// Signals keep arriving while a reader drains the pipe slowly: every write
// that they interrupt is carried on, and every byte arrives.
TEST(WriteFully, SurvivesSignalsArrivingWhileItWrites) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct sigaction action = {}, old_action;
  action.sa_handler = OnAlarm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write ends with EINTR
  ASSERT_EQ(sigaction(SIGALRM, &action, &old_action), 0);
  itimerval every_ms = {{0, 1000}, {0, 1000}}, off = {};
  setitimer(ITIMER_REAL, &every_ms, nullptr);

  std::string bytes;
  for (int i = 0; bytes.size() < (1 << 20); ++i) {
    bytes += "quolvarn: line " + std::to_string(i) + "\n";
  }
  std::string received;
  std::thread reader([&] {
    // The signals go to the writing thread only.
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    char buffer[512];
    for (;;) {
      const ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      received.append(buffer, static_cast<size_t>(got));
      usleep(50);
    }
  });
  g_alarms = 0;
  const bool written = WriteFully(fds[1], bytes);
  const int alarms = g_alarms;
  close(fds[1]);
  reader.join();
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old_action, nullptr);
  close(fds[0]);
  EXPECT_GT(alarms, 0);  // the signals did come while it wrote
  EXPECT_TRUE(written);
  EXPECT_EQ(received.size(), bytes.size());
  EXPECT_TRUE(received == bytes);
}

TEST(WriteFully, FalseWhenTheDescriptorRefuses) {
  EXPECT_FALSE(WriteFully(-1, "x"));
  const int fd = open("/dev/null", O_RDONLY);
  EXPECT_FALSE(WriteFully(fd, "x"));
  close(fd);
  EXPECT_TRUE(WriteFully(-1, ""));
}

}  // namespace
}  // namespace quolvarn
