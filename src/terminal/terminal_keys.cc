/*
 * Turns a terminal's bytes into keys, one for each call. ReadKey() hands out what the decoder
 * already holds before it polls, so one read of up to 64 bytes can serve several calls. Modes and
 * resizes are the shared session's business.
 */
#include "terminal/terminal_keys.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

namespace quolvarn {

TerminalKeys::TerminalKeys(std::shared_ptr<TerminalSession> terminal)
    : terminal_(std::move(terminal)) {
  terminal_->EnterRawModeInForeground();
}

KeyRead TerminalKeys::ReadKey() {
  terminal_->EnterRawMode();
  const int fd = terminal_->fd();
  for (;;) {
    if (auto key = decoder_.Next()) return *key;
    if (ended_) return {KeyRead::Kind::kEnd, 0};
    pollfd ready[2] = {{fd, POLLIN, 0}, {terminal_->resize_fd(), POLLIN, 0}};
    // Without a resize descriptor only the first entry is polled. A lone 27 waits 50 ms, then
    // Expire() settles it as Escape; with nothing begun the wait has no limit.
    const int waiting = poll(ready, ready[1].fd >= 0 ? 2 : 1,
                             decoder_.incomplete() ? kSequenceWaitMs : -1);
    if (waiting < 0 && errno == EINTR) return {KeyRead::Kind::kInterrupted, 0};
    if (waiting == 0) {
      decoder_.Expire();
      continue;
    }
    if (waiting > 0 && ready[0].revents == 0) {
      // Only the terminal's size changed: whoever draws takes that up.
      return {KeyRead::Kind::kInterrupted, 0};
    }
    unsigned char bytes[64];
    const ssize_t got = waiting < 0 ? -1 : read(fd, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) return {KeyRead::Kind::kInterrupted, 0};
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
