// The pause of a bulletin shown on the terminal: %PA shows a prompt at the
// cursor and waits for a key; the prompt then leaves the picture as it was.
// A key goes on, q or Escape stops the showing.
#ifndef QUOLVARN_VIEWER_PAUSE_PROMPT_H_
#define QUOLVARN_VIEWER_PAUSE_PROMPT_H_

#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "viewer/board_display.h"

namespace quolvarn {

inline constexpr std::string_view kPausePrompt =
    "[Press a key to go on, q to quit]";
// White on black, whatever colours the bulletin left in force.
inline constexpr uint8_t kPausePromptAttr = 0x0F;

// Shows the prompt in the columns left on the cursor's row (cut short
// there, never reaching column 80, so that nothing wraps or scrolls),
// reads a key, then puts back the cells, the cursor and the colours.
// False for q, Q and Escape.
bool PauseForKey(Console& console, std::string_view prompt = kPausePrompt);

// The prompt that names the bulletin shown, where several are shown one
// after the other: "[LASTCALL.ASC: press a key to go on, q to quit]".
std::string NamedPausePrompt(std::string_view name);

// The terminal's output: pauses and the delay of %DE wait unless told to
// skip them, the pauses with the prompt given.
class TerminalBoardOutput final : public BoardOutput {
 public:
  explicit TerminalBoardOutput(bool wait_at_pauses)
      : wait_at_pauses_(wait_at_pauses) {}
  bool Pause(Console& console) override {
    return !wait_at_pauses_ || PauseForKey(console, prompt_);
  }
  void Delay(Console& console) override {
    if (wait_at_pauses_) console.Pause(kDelayMilliseconds);
  }
  void set_prompt(std::string prompt) { prompt_ = std::move(prompt); }

 private:
  bool wait_at_pauses_;
  std::string prompt_{kPausePrompt};
};

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_PAUSE_PROMPT_H_
