// The program's hold on one terminal for a run: the one place that saves
// the terminal's modes, puts it in raw mode and gives the modes back, once
// each, whichever way the run ends, and that hears of the terminal's
// changes of size. The screen is drawn on it and keys are read from it
// through this object.
#ifndef QUOLVARN_TERMINAL_TERMINAL_SESSION_H_
#define QUOLVARN_TERMINAL_TERMINAL_SESSION_H_

#include <signal.h>
#include <termios.h>

namespace quolvarn {

// The modes of a raw terminal made from `modes`: ISIG stays for Ctrl-C, but
// the suspend and quit characters are switched off, since stopping or
// dumping the program would leave the terminal raw (Ctrl-Z and Ctrl-\ are
// plain keys, 26 and 28, as on the PC).
termios RawModes(const termios& modes);

class TerminalSession {
 public:
  // Takes `fd`, a terminal, and closes it at the end. Nothing is changed
  // yet.
  explicit TerminalSession(int fd);
  // Restore(), and SIGWINCH as it was.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int fd() const { return fd_; }

  // Whether the program may change the terminal's modes without being
  // stopped for it: it runs in the terminal's foreground process group, or
  // the terminal is not its controlling one.
  bool InForeground() const;
  // Saves the modes and sets raw mode, the first time only: a later call
  // does nothing, also when the first one failed. Called from the
  // background, the program is stopped until it is brought to the
  // foreground, as for any read of the terminal.
  void EnterRawMode();
  // EnterRawMode() at once, unless the program runs in the terminal's
  // background: then the modes are left alone until it reads a key, since
  // changing them would stop it before it has done any work.
  void EnterRawModeInForeground();
  // Gives the terminal the modes saved by EnterRawMode(), once. Only when
  // they differ, so that a program in the background is not stopped for
  // touching the terminal.
  void Restore();

  bool raw() const { return raw_; }

  // From now on a change of the terminal's size (SIGWINCH) is kept for
  // TakeResize(). The signal is blocked and read from a descriptor, so it
  // interrupts no wait of its own accord and needs no global flag.
  void WatchResizes();
  // Whether the terminal changed size since the last call (false when
  // resizes are not watched).
  bool TakeResize();
  // Readable while a change of size waits for TakeResize(); -1 when resizes
  // are not watched. A wait for keys watches it too.
  int resize_fd() const { return resize_fd_; }

 private:
  int fd_;
  int resize_fd_ = -1;
  sigset_t old_mask_ = {};
  termios saved_ = {};
  bool tried_raw_ = false;
  bool raw_ = false;
};

}  // namespace quolvarn

#endif  // QUOLVARN_TERMINAL_TERMINAL_SESSION_H_
