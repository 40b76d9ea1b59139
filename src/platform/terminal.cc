/*
 * Picks the display, the key source and the clock for a run, and reads keys as single bytes where
 * input is no terminal. OpenPlatform looks at TERM first and then at /dev/tty; if either rules a
 * terminal out, it returns the headless set before any session is made. Otherwise the display
 * draws through a TerminalSession on /dev/tty, and standard input decides separately which kind of
 * key source is used.
 */
#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_session.h"

namespace quolvarn {
namespace {

// Whether two descriptors lead to the same terminal device.
bool SameTerminal(int a, int b) {
  struct stat first = {}, second = {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
         S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode) &&
         first.st_rdev == second.st_rdev;
}

}  // namespace

KeyRead StreamKeys::ReadKey() {
  unsigned char byte;
  // One byte per call and no state kept. End of file (0) and errors other than EINTR both come out
  // as kEnd, while EINTR is passed on to the caller instead of being retried here.
  const ssize_t got = read(fd_, &byte, 1);
  if (got == 1) return {KeyRead::Kind::kCode, byte};
  if (got < 0 && errno == EINTR) return {KeyRead::Kind::kInterrupted, 0};
  return {KeyRead::Kind::kEnd, 0};
}

Platform OpenPlatform() {
  Platform platform;
  const char* term = getenv("TERM");
  // An unusable TERM gives -1 without opening the device, so it takes the same branch as a failed
  // open.
  const int tty =
      term == nullptr || term[0] == '\0' || strcmp(term, "dumb") == 0
          ? -1
          : open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    platform.display = std::make_unique<HeadlessDisplay>();
    platform.keys = std::make_unique<StreamKeys>(STDIN_FILENO);
    platform.clock = std::make_unique<VirtualClock>(/*record_sleeps=*/false);
    return platform;
  }
  // Drawn on and read from, the terminal has one session that holds its
  // modes; keys from another terminal have a session of their own.
  const auto screen = std::make_shared<TerminalSession>(tty);
  platform.display = std::make_unique<TerminalDisplay>(
      std::make_unique<TtyDevice>(screen),
      ColorDepthFor(term, getenv("COLORTERM")));
  if (isatty(STDIN_FILENO)) {
    platform.keys = std::make_unique<TerminalKeys>(
        SameTerminal(STDIN_FILENO, tty)
            ? screen
            : std::make_shared<TerminalSession>(
                  fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)));
  } else {
    // Input from a pipe or a file is not decoded: an arrow key's sequence would arrive as separate
    // bytes.
    platform.keys = std::make_unique<StreamKeys>(STDIN_FILENO);
  }
  // The clock follows the display and not the keys, so waits are real even when the keys are piped
  // in.
  platform.clock = std::make_unique<RealClock>();
  return platform;
}

}  // namespace quolvarn
