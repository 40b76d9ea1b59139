#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"

namespace quolvarn {

KeyRead StreamKeys::ReadKey() {
  unsigned char byte;
  const ssize_t got = read(fd_, &byte, 1);
  if (got == 1) return {KeyRead::Kind::kCode, byte};
  if (got < 0 && errno == EINTR) return {KeyRead::Kind::kInterrupted, 0};
  return {KeyRead::Kind::kEnd, 0};
}

Platform OpenPlatform() {
  Platform platform;
  const char* term = getenv("TERM");
  const int tty = term == nullptr || term[0] == '\0' || strcmp(term, "dumb") == 0
                      ? -1
                      : open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    platform.display = std::make_unique<HeadlessDisplay>();
    platform.keys = std::make_unique<StreamKeys>(STDIN_FILENO);
    platform.clock = std::make_unique<VirtualClock>(/*record_sleeps=*/false);
    platform.headless = true;
    return platform;
  }
  // The device remembers the terminal's modes before the keys change them,
  // so that Finish() can give them back.
  platform.display = std::make_unique<TerminalDisplay>(
      std::make_unique<TtyDevice>(tty), ColorDepthFor(term, getenv("COLORTERM")));
  if (isatty(STDIN_FILENO)) {
    platform.keys = std::make_unique<TerminalKeys>(STDIN_FILENO);
  } else {
    platform.keys = std::make_unique<StreamKeys>(STDIN_FILENO);
  }
  platform.clock = std::make_unique<RealClock>();
  platform.headless = false;
  return platform;
}

}  // namespace quolvarn
