// Keys from a terminal: raw mode for the run (no line editing, no echo,
// Enter as 13, Ctrl-C still SIGINT), its bytes through the KeyDecoder, and a
// short wait that tells the Escape key from the start of a sequence.
#ifndef QUOLVARN_PLATFORM_TERMINAL_KEYS_H_
#define QUOLVARN_PLATFORM_TERMINAL_KEYS_H_

#include <termios.h>

#include "platform/console.h"
#include "platform/key_decoder.h"

namespace quolvarn {

// The modes of a raw terminal made from `modes`: ISIG stays for Ctrl-C, but
// the suspend and quit characters are switched off, since stopping or
// dumping the program would leave the terminal raw (Ctrl-Z and Ctrl-\ are
// plain keys, 26 and 28, as on the PC).
termios RawModes(const termios& modes);

class TerminalKeys final : public KeySource {
 public:
  // How long the rest of an escape sequence may take to come.
  static constexpr int kSequenceWaitMs = 50;

  // Puts the terminal on `fd` in raw mode, so that keys typed during the
  // screens are not echoed over them; the destructor restores it. A run
  // started in the background leaves the modes alone until it first reads
  // a key (changing them would stop it at once, before it has done any
  // work).
  explicit TerminalKeys(int fd);
  ~TerminalKeys() override;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // kInterrupted when a signal ends the wait (a sequence half read is kept),
  // kEnd once the terminal is gone.
  KeyRead ReadKey() override;

 private:
  void EnterRawMode();

  int fd_;
  termios saved_ = {};
  bool raw_ = false;
  bool tried_raw_ = false;
  bool ended_ = false;
  KeyDecoder decoder_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_PLATFORM_TERMINAL_KEYS_H_
