// The real terminal: the console model drawn on /dev/tty (the normal
// screen, so the last picture stays), keys from standard input in raw mode
// with escape sequences turned into PC scan codes, and the choice between
// that and a headless run when nobody can see a screen.
#ifndef QUOLVARN_TERMINAL_TERMINAL_H_
#define QUOLVARN_TERMINAL_TERMINAL_H_

#include <memory>
#include <optional>

#include "base/clock.h"
#include "console/console.h"
#include "terminal/terminal_display.h"

namespace quolvarn {

// Bytes from a file descriptor, each one key (a pipe, a file), as text
// is written on Unix: LF, CR LF and a lone CR are each one Enter (13). A CR
// is Enter at once; an LF that follows it is then passed over. A line end
// right after a field that filled itself belongs to that field.
class StreamKeys final : public KeySource {
 public:
  explicit StreamKeys(int fd) : fd_(fd) {}
  KeyRead ReadKey() override;
  void FieldFilled() override { pass_line_end_ = true; }

 private:
  int fd_;
  bool after_cr_ = false;
  bool pass_line_end_ = false;  // the next byte, if a line end, is passed
};

// What a run works with: where the console is shown, where keys come from
// and the clock for its waits. Headless (nobody can see a screen): nothing
// is drawn and the clock is virtual, so waits take no time. A terminal the
// program draws on or reads keys from is raw, without echo, for the run.
struct Platform {
  std::unique_ptr<Display> display;
  std::unique_ptr<KeySource> keys;
  std::unique_ptr<Clock> clock;
  // Standard error goes to the terminal the screen is drawn on, so a text
  // there would stand beside the same text on the screen.
  bool stderr_on_screen = false;
  // The size of the terminal the screen is drawn on, when it is drawn.
  std::optional<TerminalSize> screen_size;
};

// What decides where the screen goes.
struct TerminalFacts {
  bool input_is_terminal = false;   // standard input
  bool output_is_terminal = false;  // standard output
  const char* term = nullptr;       // TERM, null when unset
  const char* colorterm = nullptr;  // COLORTERM, null when unset
};

// Whether the screen is drawn on the controlling terminal (when there is
// one), and in which colours. It is drawn when somebody can see it: standard
// input or standard output is a terminal (a board's event or cron redirects
// both), and TERM does not say "dumb". TERM unset is taken for a plain ANSI
// terminal of 16 colours.
std::optional<ColorDepth> ScreenDepthFor(const TerminalFacts& facts);

// Standard input, output and error, TERM, COLORTERM and /dev/tty as they
// are.
Platform OpenPlatform();

}  // namespace quolvarn

#endif  // QUOLVARN_TERMINAL_TERMINAL_H_
