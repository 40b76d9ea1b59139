#include "platform/terminal.h"

#include <errno.h>
#include <unistd.h>

namespace quolvarn {

KeyRead StreamKeys::ReadKey() {
  unsigned char byte;
  const ssize_t got = read(fd_, &byte, 1);
  if (got == 1) return {KeyRead::Kind::kCode, byte};
  if (got < 0 && errno == EINTR) return {KeyRead::Kind::kInterrupted, 0};
  return {KeyRead::Kind::kEnd, 0};
}

// Headless only, until the terminal renderer lands.
Platform OpenPlatform() {
  Platform platform;
  platform.display = std::make_unique<HeadlessDisplay>();
  platform.keys = std::make_unique<StreamKeys>(0);
  platform.clock = std::make_unique<VirtualClock>();
  platform.headless = true;
  return platform;
}

}  // namespace quolvarn
