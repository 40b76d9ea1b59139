#include "terminal/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <utility>

#include "terminal/terminal_display.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_session.h"

namespace quolvarn {
namespace {

// Whether `fd` is the controlling terminal, the one /dev/tty opens. (The
// device of /dev/tty itself tells nothing: it is /dev/tty's own.)
bool IsControllingTerminal(int fd) {
  const pid_t session = tcgetsid(fd);
  return session != -1 && session == getsid(0);
}

}  // namespace

KeyRead StreamKeys::ReadKey() {
  constexpr unsigned char kCr = '\r', kLf = '\n', kEnter = 13;
  for (;;) {
    unsigned char byte;
    const ssize_t got = read(fd_, &byte, 1);
    if (got < 0 && errno == EINTR) return {KeyRead::Kind::kInterrupted, 0};
    if (got != 1) return {KeyRead::Kind::kEnd, 0};
    const bool lf_of_cr_lf = after_cr_ && byte == kLf;
    after_cr_ = byte == kCr;
    if (lf_of_cr_lf) continue;
    const bool passed = pass_line_end_ && (byte == kCr || byte == kLf);
    pass_line_end_ = false;
    if (passed) continue;
    if (byte == kLf) byte = kEnter;
    return {KeyRead::Kind::kCode, byte};
  }
}

std::optional<ColorDepth> ScreenDepthFor(const TerminalFacts& facts) {
  if (!facts.input_is_terminal && !facts.output_is_terminal) {
    return std::nullopt;
  }
  if (facts.term != nullptr && strcmp(facts.term, "dumb") == 0) {
    return std::nullopt;
  }
  return ColorDepthFor(facts.term, facts.colorterm);
}

Platform OpenPlatform() {
  Platform platform;
  const bool input_is_terminal = isatty(STDIN_FILENO) == 1;
  const bool output_is_terminal = isatty(STDOUT_FILENO) == 1;
  // What kind of terminal matters only where there is one.
  const bool terminal = input_is_terminal || output_is_terminal;
  const TerminalFacts facts = {input_is_terminal, output_is_terminal,
                               terminal ? getenv("TERM") : nullptr,
                               terminal ? getenv("COLORTERM") : nullptr};
  const std::optional<ColorDepth> depth = ScreenDepthFor(facts);
  const int tty = depth ? open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  std::shared_ptr<TerminalSession> screen;
  if (tty >= 0) {
    screen = std::make_shared<TerminalSession>(tty);
    screen->WatchResizes();
    auto device = std::make_unique<TtyDevice>(screen);
    platform.screen_size = device->Size();
    platform.display =
        std::make_unique<TerminalDisplay>(std::move(device), *depth);
    // No echo over the picture, also when the keys come from elsewhere.
    screen->EnterRawModeInForeground();
    platform.stderr_on_screen = IsControllingTerminal(STDERR_FILENO);
    platform.clock = std::make_unique<RealClock>();
  } else {
    platform.display = std::make_unique<HeadlessDisplay>();
    platform.clock = std::make_unique<VirtualClock>(/*record_sleeps=*/false);
  }
  if (facts.input_is_terminal) {
    // Drawn on and read from, a terminal has one session that holds its
    // modes; keys from another terminal have a session of their own.
    platform.keys = std::make_unique<TerminalKeys>(
        screen && IsControllingTerminal(STDIN_FILENO)
            ? screen
            : std::make_shared<TerminalSession>(
                  fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)));
  } else {
    platform.keys = std::make_unique<StreamKeys>(STDIN_FILENO);
  }
  return platform;
}

}  // namespace quolvarn
