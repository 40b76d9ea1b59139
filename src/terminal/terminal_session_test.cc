#include "terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "tests/support/pseudo_terminal.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::PseudoTerminal;

termios ModesOf(int fd) {
  termios modes = {};
  EXPECT_EQ(tcgetattr(fd, &modes), 0);
  return modes;
}

void ExpectSameModes(const termios& got, const termios& want) {
  EXPECT_EQ(got.c_lflag, want.c_lflag);
  EXPECT_EQ(got.c_iflag, want.c_iflag);
  EXPECT_EQ(got.c_oflag, want.c_oflag);
  EXPECT_EQ(got.c_cflag, want.c_cflag);
  EXPECT_EQ(got.c_cc[VSUSP], want.c_cc[VSUSP]);
  EXPECT_EQ(got.c_cc[VQUIT], want.c_cc[VQUIT]);
}

TEST(TerminalSessionTest, RawModeKeepsSignalsButNotSuspendOrQuit) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const termios before = ModesOf(pty.slave());
  TerminalSession session(dup(pty.slave()));
  session.EnterRawMode();
  EXPECT_TRUE(session.raw());
  const termios raw = ModesOf(pty.slave());
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(raw.c_oflag, before.c_oflag);  // line ends are written as before
  EXPECT_EQ(raw.c_cc[VINTR], before.c_cc[VINTR]);
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
}

TEST(TerminalSessionTest, TheModesAreSavedOnceAndGivenBackOnce) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const termios before = ModesOf(pty.slave());
  termios other = before;
  other.c_lflag &= ~static_cast<tcflag_t>(ECHOE);
  {
    TerminalSession session(dup(pty.slave()));
    session.EnterRawMode();
    // Raw mode again saves nothing new: the modes to give back stay the
    // ones from before the run.
    session.EnterRawMode();
    session.Restore();
    EXPECT_FALSE(session.raw());
    ExpectSameModes(ModesOf(pty.slave()), before);
    // Whatever the terminal gets after that is not undone at the end, nor
    // is raw mode set a second time.
    ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &other), 0);
    session.EnterRawMode();
    EXPECT_FALSE(session.raw());
  }
  ExpectSameModes(ModesOf(pty.slave()), other);
}

TEST(TerminalSessionTest, TheEndGivesTheModesBack) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const termios before = ModesOf(pty.slave());
  {
    TerminalSession session(dup(pty.slave()));
    session.EnterRawMode();
  }
  ExpectSameModes(ModesOf(pty.slave()), before);
}

TEST(TerminalSessionTest, ASessionThatNeverWentRawTouchesNothing) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  termios other = ModesOf(pty.slave());
  other.c_lflag &= ~static_cast<tcflag_t>(ECHOE);
  {
    TerminalSession session(dup(pty.slave()));
    // A pseudo-terminal that is not the program's controlling terminal
    // stops nobody.
    EXPECT_TRUE(session.InForeground());
    ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &other), 0);
  }
  ExpectSameModes(ModesOf(pty.slave()), other);
}

bool WinchBlocked() {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, SIGWINCH) == 1;
}

TEST(TerminalSessionTest, ChangesOfSizeAreKeptUntilTakenAndOnlyWhileWatched) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_FALSE(WinchBlocked());
  {
    TerminalSession session(dup(pty.slave()));
    EXPECT_EQ(session.resize_fd(), -1);
    EXPECT_FALSE(session.TakeResize());
    session.WatchResizes();
    EXPECT_TRUE(WinchBlocked());
    EXPECT_FALSE(session.TakeResize());
    // Two changes before anybody looks are one.
    raise(SIGWINCH);
    raise(SIGWINCH);
    EXPECT_TRUE(session.TakeResize());
    EXPECT_FALSE(session.TakeResize());
  }
  // The signal is the program's as before.
  EXPECT_FALSE(WinchBlocked());
}

}  // namespace
}  // namespace quolvarn
