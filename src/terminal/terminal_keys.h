// Keys from a terminal: raw mode for the run (no line editing, no echo,
// Enter as 13, Ctrl-C still SIGINT), its bytes through the KeyDecoder, and a
// short wait that tells the Escape key from the start of a sequence.
#ifndef QUOLVARN_TERMINAL_TERMINAL_KEYS_H_
#define QUOLVARN_TERMINAL_TERMINAL_KEYS_H_

#include <memory>

#include "console/console.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_session.h"

namespace quolvarn {

class TerminalKeys final : public KeySource {
 public:
  // How long the rest of an escape sequence may take to come.
  static constexpr int kSequenceWaitMs = 50;

  // Reads the keys of `terminal` and puts it in raw mode at once, so that
  // keys typed during the screens are not echoed over them. A run started
  // in the background leaves the modes alone until it first reads a key
  // (changing them would stop it at once, before it has done any work).
  explicit TerminalKeys(std::shared_ptr<TerminalSession> terminal);

  // kInterrupted when a signal or a change of the terminal's size ends the
  // wait (a sequence half read is kept), kEnd once the terminal is gone.
  KeyRead ReadKey() override;

 private:
  std::shared_ptr<TerminalSession> terminal_;
  bool ended_ = false;
  KeyDecoder decoder_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_TERMINAL_TERMINAL_KEYS_H_
