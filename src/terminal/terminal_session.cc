/*
 * Owns one terminal descriptor and two changes to undo at the end: the terminal's modes and the
 * blocked SIGWINCH. EnterRawMode() saves the modes and sets those RawModes() derives from them;
 * Restore() gives them back, at the latest from the destructor. Apart from that, WatchResizes()
 * turns the signal into a readable descriptor, which TakeResize() empties.
 */
#include "terminal/terminal_session.h"

#include <errno.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstring>

namespace quolvarn {
namespace {

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Sets `modes`, again after a signal; false when the terminal refused.
bool SetModes(int fd, const termios& modes) {
  int result;
  while ((result = tcsetattr(fd, TCSADRAIN, &modes)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

}  // namespace

termios RawModes(const termios& modes) {
  termios raw = modes;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP |
                                        INPCK | BRKINT | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // With VMIN 1 and VTIME 0 a read returns as soon as one byte is there, with no timer of its own.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  return raw;
}

TerminalSession::TerminalSession(int fd) : fd_(fd) {}

TerminalSession::~TerminalSession() {
  // Comes before the close, since the modes are set through fd_.
  Restore();
  close(fd_);
  if (resize_fd_ >= 0) {
    close(resize_fd_);
    sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  }
}

void TerminalSession::WatchResizes() {
  if (resize_fd_ >= 0) return;
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  if (sigprocmask(SIG_BLOCK, &resize, &old_mask_) != 0) return;
  resize_fd_ = signalfd(-1, &resize, SFD_NONBLOCK | SFD_CLOEXEC);
  if (resize_fd_ < 0) sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
}

bool TerminalSession::TakeResize() {
  if (resize_fd_ < 0) return false;
  bool resized = false;
  signalfd_siginfo info;
  // Reads until the non-blocking descriptor is empty; left readable, it would end the next wait
  // for keys too.
  for (;;) {
    const ssize_t got = read(resize_fd_, &info, sizeof info);
    if (got == static_cast<ssize_t>(sizeof info)) {
      resized = true;
    } else if (!(got < 0 && errno == EINTR)) {
      return resized;
    }
  }
}

bool TerminalSession::InForeground() const {
  // -1: a terminal that is not ours to control, which nothing stops us for.
  const pid_t foreground = tcgetpgrp(fd_);
  return foreground == -1 || foreground == getpgrp();
}

void TerminalSession::EnterRawMode() {
  if (tried_raw_) return;
  // Set before the attempt, so that a failure counts too and saved_ is not overwritten by later
  // modes.
  tried_raw_ = true;
  if (tcgetattr(fd_, &saved_) != 0) return;
  raw_ = SetModes(fd_, RawModes(saved_));
}

void TerminalSession::EnterRawModeInForeground() {
  if (InForeground()) EnterRawMode();
}

void TerminalSession::Restore() {
  if (!raw_) return;
  raw_ = false;
  termios now = {};
  // When the modes cannot be read, setting them is still tried.
  if (tcgetattr(fd_, &now) == 0 && SameModes(now, saved_)) return;
  SetModes(fd_, saved_);
}

}  // namespace quolvarn
