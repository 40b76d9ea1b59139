// The real terminal: the console model drawn on /dev/tty (the normal
// screen, so the last picture stays), keys from standard input in raw mode
// with escape sequences turned into PC scan codes, and the choice between
// that and a headless run when there is no terminal.
#ifndef QUOLVARN_PLATFORM_TERMINAL_H_
#define QUOLVARN_PLATFORM_TERMINAL_H_

#include <memory>

#include "platform/clock.h"
#include "platform/console.h"

namespace quolvarn {

// Bytes from a file descriptor, each one key (a pipe, a file).
class StreamKeys final : public KeySource {
 public:
  explicit StreamKeys(int fd) : fd_(fd) {}
  KeyRead ReadKey() override;

 private:
  int fd_;
};

// What a run works with: where the console is shown, where keys come from
// and the clock for its waits. Headless (no /dev/tty, TERM unset or dumb):
// nothing is drawn and the clock is virtual, so waits take no time.
struct Platform {
  std::unique_ptr<Display> display;
  std::unique_ptr<KeySource> keys;
  std::unique_ptr<Clock> clock;
};

Platform OpenPlatform();

}  // namespace quolvarn

#endif  // QUOLVARN_PLATFORM_TERMINAL_H_
