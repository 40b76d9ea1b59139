#include "terminal/key_decoder.h"

#include "text/cp437.h"

namespace quolvarn {
namespace {

constexpr uint8_t kEscape = 0x1B;
// Longer parameter strings are no key this program knows; they are read to
// their end and dropped.
constexpr size_t kMaxParameters = 16;

// The first number of "n;m...", or `fallback` when there is none.
int FirstParameter(const std::string& parameters, int fallback) {
  int value = 0;
  bool any = false;
  for (char c : parameters) {
    if (c == ';') break;
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    any = true;
    if (value > 999) return -1;
  }
  return any ? value : fallback;
}

// The keys named by a final letter in both CSI and SS3 form; 0 for none.
uint8_t ScanOfLetter(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
    case 'a':  // rxvt: with Shift or Ctrl
      return KeyDecoder::kUp;
    case 'B':
    case 'b':
      return KeyDecoder::kDown;
    case 'C':
    case 'c':
      return KeyDecoder::kRight;
    case 'D':
    case 'd':
      return KeyDecoder::kLeft;
    case 'H':
      return KeyDecoder::kHome;
    case 'F':
      return KeyDecoder::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<uint8_t>(KeyDecoder::kF1 + (final_byte - 'P'));
    default:
      return 0;
  }
}

// "CSI n ~" (and rxvt's "$", "^", "@" endings for Shift, Ctrl, both).
uint8_t ScanOfTilde(int number) {
  switch (number) {
    case 1:  // screen, tmux, the Linux console
    case 7:  // rxvt
      return KeyDecoder::kHome;
    case 2:
      return KeyDecoder::kInsert;
    case 3:
      return KeyDecoder::kDelete;
    case 4:
    case 8:
      return KeyDecoder::kEnd;
    case 5:
      return KeyDecoder::kPageUp;
    case 6:
      return KeyDecoder::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<uint8_t>(KeyDecoder::kF1 + (number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<uint8_t>(KeyDecoder::kF1 + 5 + (number - 17));
    default:
      return 0;
  }
}

}  // namespace

void KeyDecoder::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      Ground(byte);
      break;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        parameters_.clear();
      } else if (byte == 'O') {
        state_ = State::kSs3;
        parameters_.clear();
      } else {
        // Escape then a key (Alt held, or two quick presses).
        Code(kEscape);
        state_ = State::kGround;
        Ground(byte);
      }
      break;
    case State::kCsi:
      Csi(byte);
      break;
    case State::kCsiLinux:
      // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
      state_ = State::kGround;
      if (byte >= 'A' && byte <= 'E') {
        Scan(static_cast<uint8_t>(kF1 + (byte - 'A')));
      } else if (byte < 0x20 || byte >= 0x7F) {
        Ground(byte);
      }
      break;
    case State::kSs3:
      Ss3(byte);
      break;
    case State::kUtf8:
      Utf8(byte);
      break;
  }
}

void KeyDecoder::Ground(uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == 127 || byte == 8) {
    Code(8);  // Backspace, whichever of the two the terminal sends
  } else if (utf8_.Begin(byte)) {
    state_ = State::kUtf8;
  } else {
    // Control keys, ASCII, and bytes that begin no UTF-8 character (a
    // terminal that sends code page 437 or Latin-1 itself).
    Code(byte);
  }
}

void KeyDecoder::Abandon(uint8_t byte) {
  state_ = State::kGround;
  parameters_.clear();
  Ground(byte);
}

void KeyDecoder::Csi(uint8_t byte) {
  if (byte == '[' && parameters_.empty()) {
    state_ = State::kCsiLinux;
  } else if (byte >= 0x30 && byte <= 0x3F) {
    if (parameters_.size() < kMaxParameters) {
      parameters_ += static_cast<char>(byte);
    } else {
      MatchNothing();  // too long: read on
    }
  } else if (byte == '$' && !parameters_.empty()) {
    FinishCsi('~');  // rxvt's Shift form of "CSI n ~"
  } else if (byte >= 0x20 && byte <= 0x2F) {
    // An intermediate byte: no key of ours has one.
    MatchNothing();
  } else if (byte >= 0x40 && byte <= 0x7E) {
    FinishCsi(byte);
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::FinishCsi(uint8_t final_byte) {
  state_ = State::kGround;
  uint8_t scan = 0;
  if (final_byte == '~' || final_byte == '^' || final_byte == '@') {
    scan = ScanOfTilde(FirstParameter(parameters_, -1));
  } else if (parameters_.empty() || FirstParameter(parameters_, 1) == 1) {
    // "CSI A", or with modifiers "CSI 1;5A".
    scan = ScanOfLetter(final_byte);
  }
  parameters_.clear();
  if (scan != 0) Scan(scan);
}

void KeyDecoder::Ss3(uint8_t byte) {
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    // Modifiers in some terminals' forms: "ESC O 5 A", "ESC O 1;2P".
    if (parameters_.size() < kMaxParameters) {
      parameters_ += static_cast<char>(byte);
    }
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    parameters_.clear();
    if (byte == 'M') {
      Code(13);  // Enter on the keypad in application mode
    } else if (const uint8_t scan = ScanOfLetter(byte); scan != 0) {
      Scan(scan);
    }
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::Utf8(uint8_t byte) {
  switch (utf8_.Continue(byte)) {
    case Utf8Decoder::Step::kMore:
      return;
    case Utf8Decoder::Step::kCut:
      // A cut character: drop it, the byte begins something new.
      state_ = State::kGround;
      Ground(byte);
      return;
    case Utf8Decoder::Step::kComplete:
      break;
  }
  state_ = State::kGround;
  // Only the characters above ASCII; a typed symbol of a control code (a
  // smiley for 1) must not arrive as that control code.
  const int code = UnicodeToCp437(utf8_.character());
  if (code >= 0x80) Code(static_cast<uint8_t>(code));
}

void KeyDecoder::Expire() {
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      Code(kEscape);
      break;
    case State::kCsi:
    case State::kSs3:
      if (parameters_.empty()) {
        // Escape, then '[' or 'O' typed by themselves.
        Code(kEscape);
        Code(state_ == State::kCsi ? '[' : 'O');
      }
      break;
    case State::kCsiLinux:
    case State::kUtf8:
      break;
  }
  state_ = State::kGround;
  parameters_.clear();
}

std::optional<KeyRead> KeyDecoder::Next() {
  if (ready_.empty()) return std::nullopt;
  const KeyRead key = ready_.front();
  ready_.pop_front();
  return key;
}

}  // namespace quolvarn
