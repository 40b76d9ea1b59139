// The bytes a terminal sends for keys as the PC's key codes: escape
// sequences of cursor, editing and function keys (any terminal's form, any
// modifiers) become scan codes, Backspace 8, UTF-8 its code page 437 code.
#ifndef QUOLVARN_TERMINAL_KEY_DECODER_H_
#define QUOLVARN_TERMINAL_KEY_DECODER_H_

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/console.h"
#include "text/cp437.h"

namespace quolvarn {

class KeyDecoder {
 public:
  // PC scan codes of the keys without a character of their own.
  static constexpr uint8_t kF1 = 59;
  static constexpr uint8_t kHome = 71;
  static constexpr uint8_t kUp = 72;
  static constexpr uint8_t kPageUp = 73;
  static constexpr uint8_t kLeft = 75;
  static constexpr uint8_t kRight = 77;
  static constexpr uint8_t kEnd = 79;
  static constexpr uint8_t kDown = 80;
  static constexpr uint8_t kPageDown = 81;
  static constexpr uint8_t kInsert = 82;
  static constexpr uint8_t kDelete = 83;

  // Takes the next byte from the terminal.
  void Feed(uint8_t byte);
  // True while a sequence has begun and is not complete. The caller waits a
  // moment for the rest and calls Expire() when nothing more comes.
  bool incomplete() const { return state_ != State::kGround; }
  // Nothing followed in time: a lone Escape is the Escape key (27), Escape
  // and one more byte are Escape and that key, a longer unfinished sequence
  // or a cut UTF-8 character is dropped.
  void Expire();
  // The next key decoded, oldest first.
  std::optional<KeyRead> Next();

 private:
  enum class State { kGround, kEscape, kCsi, kCsiLinux, kSs3, kUtf8 };

  void Ground(uint8_t byte);
  void Csi(uint8_t byte);
  void Ss3(uint8_t byte);
  void Utf8(uint8_t byte);
  void FinishCsi(uint8_t final_byte);
  void Code(uint8_t value) { ready_.push_back({KeyRead::Kind::kCode, value}); }
  void Scan(uint8_t value) { ready_.push_back({KeyRead::Kind::kScan, value}); }
  // The sequence goes on to its end but is no key of ours.
  void MatchNothing() {
    parameters_.clear();
    parameters_.push_back('?');
  }
  // The sequence so far is no key: forget it and read `byte` afresh.
  void Abandon(uint8_t byte);

  State state_ = State::kGround;
  std::string parameters_;  // digits and ';' of a CSI or SS3 sequence
  Utf8Decoder utf8_;        // the character under way in State::kUtf8
  std::deque<KeyRead> ready_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_TERMINAL_KEY_DECODER_H_
