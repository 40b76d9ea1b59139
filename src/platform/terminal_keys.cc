/*
 * Switches a terminal to raw mode and turns its bytes into keys. The constructor, or in a
 * background run the first ReadKey, saves the old modes and sets the raw ones; the destructor puts
 * the saved ones back. ReadKey loops between the decoder, which holds bytes and finished keys, and
 * poll and read, which supply more.
 */
#include "platform/terminal_keys.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace quolvarn {

termios RawModes(const termios& modes) {
  termios raw = modes;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP |
                                        INPCK | BRKINT | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read returns as soon as one byte is there and has no timeout of its own; the timed wait is
  // left to poll in ReadKey.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  return raw;
}

TerminalKeys::TerminalKeys(int fd) : fd_(fd) {
  // Only a run in another process group than the terminal's foreground one
  // waits; a terminal that is not ours to control (-1) is set at once.
  const pid_t foreground = tcgetpgrp(fd_);
  if (foreground == -1 || foreground == getpgrp()) EnterRawMode();
}

void TerminalKeys::EnterRawMode() {
  // Set before the attempt, so that a failure is not tried again at every key.
  tried_raw_ = true;
  if (tcgetattr(fd_, &saved_) != 0) return;
  const termios raw = RawModes(saved_);
  int result;
  // TCSADRAIN lets pending output go out first and keeps input already typed. A signal can
  // interrupt that wait, hence the retry.
  while ((result = tcsetattr(fd_, TCSADRAIN, &raw)) != 0 && errno == EINTR) {
  }
  raw_ = result == 0;
}

TerminalKeys::~TerminalKeys() {
  // Unless raw mode was really set there is nothing to undo, and saved_ may still be all zeros.
  if (!raw_) return;
  while (tcsetattr(fd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
  }
}

KeyRead TerminalKeys::ReadKey() {
  if (!tried_raw_) EnterRawMode();
  for (;;) {
    // Finished keys go out before more input is awaited or the end is reported, since one read can
    // bring several.
    if (auto key = decoder_.Next()) return *key;
    if (ended_) return {KeyRead::Kind::kEnd, 0};
    pollfd ready = {fd_, POLLIN, 0};
    const int waiting =
        poll(&ready, 1, decoder_.incomplete() ? kSequenceWaitMs : -1);
    if (waiting < 0 && errno == EINTR) return {KeyRead::Kind::kInterrupted, 0};
    if (waiting == 0) {
      // The rest did not come in time, so the decoder settles what it has: a lone 27 becomes the
      // Escape key on the next turn.
      decoder_.Expire();
      continue;
    }
    unsigned char bytes[64];
    const ssize_t got = waiting < 0 ? -1 : read(fd_, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) return {KeyRead::Kind::kInterrupted, 0};
    // Nothing to read after all, as can happen on a non-blocking descriptor: wait again instead of
    // taking it for the end.
    if (got < 0 && errno == EAGAIN) continue;
    if (got <= 0) {
      // Hung up or closed: what was begun is taken as it stands.
      ended_ = true;
      decoder_.Expire();
      continue;
    }
    for (ssize_t i = 0; i < got; ++i) decoder_.Feed(bytes[i]);
  }
}

}  // namespace quolvarn
