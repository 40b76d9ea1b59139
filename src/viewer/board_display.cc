#include "viewer/board_display.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/clock.h"

namespace quolvarn {
namespace {

constexpr size_t kPieceBytes = 255;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kSchemeByte = 0x13;
constexpr uint8_t kAvatarRepeat = 0x16;
constexpr uint8_t kAvatarCommand = 0x19;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kGroupSeparator = 0x1D;
constexpr uint8_t kEscape = 27;
constexpr int kLastSchemeByte = 200;
constexpr uint8_t kPlainAttr = 0x07;
// Blanks a TAB at either end of a piece is sent as.
constexpr std::string_view kTabBlanks = "     ";

// The board's % codes of a caller's (or the board's own) data, in upper
// case: shown as for a caller whose fields are empty.
constexpr std::string_view kDataCodes[] = {
    "AB", "AD", "BD", "BN", "BP", "CM", "CN", "CR", "CT", "D1", "D2",
    "D3", "DA", "DB", "DD", "DK", "DL", "DS", "DT", "ED", "ES", "EW",
    "EX", "F#", "FB", "FD", "FK", "FN", "GN", "HM", "IL", "KD", "KR",
    "LC", "LN", "LO", "M#", "MB", "ML", "MO", "MR", "ND", "NR", "O1",
    "O2", "O3", "O4", "O5", "O6", "O7", "O8", "O9", "PC", "PN", "PS",
    "PW", "QD", "QU", "RN", "S1", "S2", "S3", "UN"};

bool IsDataCode(char first, char second) {
  for (const std::string_view code : kDataCodes) {
    if (code[0] == first && code[1] == second) return true;
  }
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The bytes the board looks at when it sends a piece, and the bytes the
// terminal acts on other than those the console itself acts on.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special = {};
  for (const uint8_t byte :
       {uint8_t{'|'}, uint8_t{'%'}, uint8_t{'^'}, kTab, kLineFeed, kFormFeed,
        kSchemeByte, kAvatarRepeat, kAvatarCommand, kEndOfFile, kGroupSeparator,
        kEscape}) {
    special[byte] = true;
  }
  return special;
}();

// Where the next byte of kSpecial stands in [from, end), or `end`.
size_t NextSpecial(const uint8_t* data, size_t from, size_t end) {
  for (size_t i = from; i < end; ++i) {
    if (kSpecial[data[i]]) return i;
  }
  return end;
}

uint8_t SchemeColour(int number) {
  return number >= 1 && number <= 10 ? kDefaultScheme[number - 1] : kPlainAttr;
}

// Hands the output each row that scrolls off the top, while the text is
// shown: a row scrolls at a line feed on the last row, and when a glyph
// fills the last column of the last row. An output that keeps no rows
// leaves the console's own watcher, if it has one, watching.
class RowTaker final : public ScrollWatcher {
 public:
  RowTaker(Console& console, BoardOutput& output)
      : console_(console), output_(output), watching_(output.KeepsRows()) {
    if (watching_) console.WatchScrolls(this);
  }
  ~RowTaker() override {
    if (watching_) console_.WatchScrolls(nullptr);
  }
  RowTaker(const RowTaker&) = delete;
  RowTaker& operator=(const RowTaker&) = delete;
  void RowScrollingOff(const Console& console) override {
    output_.TakeRow(console, 1);
  }

 private:
  Console& console_;
  BoardOutput& output_;
  const bool watching_;
};

// One file's showing: the board's side (codes, pieces, the line feed rule,
// paging) and the caller's terminal (TAB, FF, ESC [ sequences).
class Showing {
 public:
  // `count_only`: nothing is drawn, only the clears reach the output.
  Showing(Console& console, BoardOutput& output, bool count_only)
      : console_(console), output_(output), count_only_(count_only) {}

  // False when a pause ended the showing.
  bool Show(std::string_view text);

 private:
  enum class Escape { kNone, kEscape, kSequence };

  // A run of bytes without codes, sent to the terminal.
  [[gnu::always_inline]] inline void Send(const uint8_t* bytes, size_t size);
  void SendInSequence(const uint8_t* bytes, size_t size);
  void SendText(std::string_view text) {
    Send(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  // A line feed as the board sends it; false when its pause ended the
  // showing.
  bool SendLineFeed();
  // A byte the terminal acts on, or one inside an escape sequence.
  void TerminalByte(uint8_t byte);
  void Sequence(uint8_t final_byte);
  void Clear();
  // |00 to |99.
  [[gnu::always_inline]] inline void PipeColour(int colour);
  // Makes the PC attribute `attr` the console's colours.
  [[gnu::always_inline]] inline void SetAttr(uint8_t attr);
  // False when the pause ends the showing.
  bool Pause();
  // The code at `code` (within a piece that ends at `end`): how many bytes
  // it takes, 0 when the byte is no code. Sets `stop` when the file ends
  // there or a pause ended the showing.
  size_t Code(const uint8_t* code, const uint8_t* end, bool& stop);

  Console& console_;
  BoardOutput& output_;
  const bool count_only_;
  bool raw_ = false;   // the file sent ESC, 0x16 or 0x19
  bool quit_ = false;  // a pause ended the showing
  int lines_ = 0;      // line feeds since the last clear or pause
  Escape escape_ = Escape::kNone;
  std::array<int, 16> parameters_ = {};
  int parameter_count_ = 0;
  int saved_column_ = 1;
  int saved_row_ = 1;
};

inline void Showing::Send(const uint8_t* bytes, size_t size) {
  if (size == 0) return;
  if (escape_ == Escape::kNone) {
    if (!count_only_) {
      console_.Write(
          std::string_view(reinterpret_cast<const char*>(bytes), size));
    }
    return;
  }
  SendInSequence(bytes, size);
}

void Showing::SendInSequence(const uint8_t* bytes, size_t size) {
  // Inside an escape sequence, byte by byte until it ends.
  size_t i = 0;
  for (; i < size && escape_ != Escape::kNone; ++i) TerminalByte(bytes[i]);
  if (i < size) Send(bytes + i, size - i);
}

void Showing::TerminalByte(uint8_t byte) {
  if (escape_ == Escape::kEscape) {
    if (byte == '[') {
      escape_ = Escape::kSequence;
      parameters_.fill(0);
      parameter_count_ = 0;
      return;
    }
    // ESC without "[": its glyph, then the byte as any other.
    escape_ = Escape::kNone;
    const char glyph = static_cast<char>(kEscape);
    if (!count_only_) console_.Write(std::string_view(&glyph, 1));
  } else if (escape_ == Escape::kSequence) {
    if (IsDigit(static_cast<char>(byte))) {
      if (parameter_count_ == 0) parameter_count_ = 1;
      int& value = parameters_[static_cast<size_t>(parameter_count_ - 1)];
      value = std::min(value * 10 + (byte - '0'), 9999);
      return;
    }
    if (byte == ';') {
      if (parameter_count_ == 0) parameter_count_ = 1;
      if (parameter_count_ < static_cast<int>(parameters_.size())) {
        ++parameter_count_;
      }
      return;
    }
    if (byte >= 0x20 && byte <= 0x3F) return;  // "?", "=" and the like
    escape_ = Escape::kNone;
    if (byte >= 0x40 && byte <= 0x7E) {
      Sequence(byte);
      return;
    }
    // A byte that cannot be in a sequence ends it and stands for itself.
  }
  switch (byte) {
    case kEscape:
      escape_ = Escape::kEscape;
      return;
    case kTab: {
      if (count_only_) return;
      const int column = std::min(
          ((console_.cursor_column() - 1) / 8 + 1) * 8 + 1, console_.columns());
      console_.MoveCursor(column, console_.cursor_row());
      return;
    }
    case kFormFeed:
      Clear();
      return;
    default: {
      if (count_only_) return;
      const char glyph = static_cast<char>(byte);
      console_.Write(std::string_view(&glyph, 1));
    }
  }
}

void Showing::Sequence(uint8_t final_byte) {
  const int count = parameter_count_;
  if (count_only_) {
    if (final_byte == 'J' && count > 0 && parameters_[0] == 2) Clear();
    return;
  }
  auto parameter = [this, count](int i, int otherwise) {
    const int value = i < count ? parameters_[static_cast<size_t>(i)] : 0;
    return value == 0 ? otherwise : value;
  };
  const int column = console_.cursor_column();
  const int row = console_.cursor_row();
  const int columns = console_.columns();
  const int rows = console_.rows();
  auto move = [this, columns, rows](int to_column, int to_row) {
    console_.MoveCursor(std::clamp(to_column, 1, columns),
                        std::clamp(to_row, 1, rows));
  };
  switch (final_byte) {
    case 'A':
      move(column, row - parameter(0, 1));
      break;
    case 'B':
      move(column, row + parameter(0, 1));
      break;
    case 'C':
      move(column + parameter(0, 1), row);
      break;
    case 'D':
      move(column - parameter(0, 1), row);
      break;
    case 'H':
    case 'f':
      move(parameter(1, 1), parameter(0, 1));
      break;
    case 's':
      saved_column_ = column;
      saved_row_ = row;
      break;
    case 'u':
      move(saved_column_, saved_row_);
      break;
    case 'J': {
      const int what = count > 0 ? parameters_[0] : 0;
      if (what == 2) {
        Clear();
      } else if (what == 0) {
        console_.BlankCells(column, row, columns);
        for (int below = row + 1; below <= rows; ++below) {
          console_.BlankCells(1, below, columns);
        }
      } else if (what == 1) {
        for (int above = 1; above < row; ++above) {
          console_.BlankCells(1, above, columns);
        }
        console_.BlankCells(1, row, column);
      }
      break;
    }
    case 'K': {
      const int what = count > 0 ? parameters_[0] : 0;
      if (what == 0) console_.BlankCells(column, row, columns);
      if (what == 1) console_.BlankCells(1, row, column);
      if (what == 2) console_.BlankCells(1, row, columns);
      break;
    }
    case 'm': {
      uint8_t attr = console_.text_attr();
      // The order of the ANSI colours in the PC's.
      static constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
      for (int i = 0; i < std::max(count, 1); ++i) {
        const int value = i < count ? parameters_[static_cast<size_t>(i)] : 0;
        if (value == 0) {
          attr = kPlainAttr;
        } else if (value == 1) {
          attr |= 0x08;
        } else if (value == 22) {
          attr &= 0xF7;
        } else if (value == 5) {
          attr |= 0x80;
        } else if (value == 25) {
          attr &= 0x7F;
        } else if (value == 7) {
          attr = static_cast<uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) |
                                      ((attr >> 4) & 0x07));
        } else if (value >= 30 && value <= 37) {
          attr = static_cast<uint8_t>((attr & 0xF8) | kPcColour[value - 30]);
        } else if (value == 39) {
          attr = static_cast<uint8_t>((attr & 0xF8) | 0x07);
        } else if (value >= 40 && value <= 47) {
          attr = static_cast<uint8_t>((attr & 0x8F) |
                                      (kPcColour[value - 40] << 4));
        } else if (value == 49) {
          attr &= 0x8F;
        }
      }
      SetAttr(attr);
      break;
    }
    default:  // not one this terminal knows: left out
      break;
  }
}

void Showing::Clear() {
  if (count_only_) {
    output_.Cleared(console_);
    return;
  }
  if (output_.KeepsRows()) TakeRowsOnScreen(console_, output_);
  output_.Cleared(console_);
  console_.ClearScreen();
}

inline void Showing::PipeColour(int colour) {
  const uint8_t attr = console_.text_attr();
  if (colour <= 15) {
    SetAttr(static_cast<uint8_t>((attr & 0xF0) | colour));
  } else if (colour <= 23) {
    SetAttr(static_cast<uint8_t>((attr & 0x0F) | ((colour - 16) << 4)));
  }
}

inline void Showing::SetAttr(uint8_t attr) {
  if (count_only_) return;
  const uint8_t now = console_.text_attr();
  // One call where the other half stays: SetTextColor keeps the
  // background, SetBackgroundColor the foreground and blink.
  if ((now & 0x8F) != (attr & 0x8F)) {
    console_.SetTextColor((attr & 0x0F) + ((attr & 0x80) != 0 ? 16 : 0));
  }
  if ((now & 0x70) != (attr & 0x70)) {
    console_.SetBackgroundColor((attr >> 4) & 0x07);
  }
}

bool Showing::Pause() {
  lines_ = 0;
  quit_ = !output_.Pause(console_);
  return !quit_;
}

bool Showing::SendLineFeed() {
  if (!raw_ && (console_.text_attr() & 0xF0) != 0) {
    SetAttr(SchemeColour(1));
  }
  const uint8_t line_feed = kLineFeed;
  Send(&line_feed, 1);
  if (!raw_ && ++lines_ >= kLinesBetweenPauses) return Pause();
  return true;
}

size_t Showing::Code(const uint8_t* code, const uint8_t* end, bool& stop) {
  const size_t left = static_cast<size_t>(end - code);  // with the code byte
  const auto at = [code](size_t i) { return static_cast<char>(code[i]); };
  switch (code[0]) {
    case '|':  // not a colour: the loop takes those
      return 0;
    case '^':
      if (left < 2 || !IsDigit(at(1))) return 0;
      SetAttr(SchemeColour(at(1) - '0' + 1));
      return 2;
    case kSchemeByte:
      if (left < 2 || code[1] > kLastSchemeByte) return 0;
      SetAttr(SchemeColour(code[1]));
      return 2;
    case kTab:
      return 0;
    case kEndOfFile:
      stop = true;
      return 1;
    case kEscape:
    case kAvatarRepeat:
    case kAvatarCommand:
      raw_ = true;
      return 0;
    case kFormFeed:
    case kGroupSeparator:
      return 0;
    default:
      break;
  }
  // "%" and two more bytes.
  if (left < 3) return 0;
  const char first = at(1);
  const char second = at(2);
  const char upper_first = Upper(first);
  const char upper_second = Upper(second);
  if (upper_first == 'C' && upper_second == 'L') {
    Clear();
    lines_ = 0;
    return 3;
  }
  if (upper_first == 'P' && upper_second == 'A') {
    stop = !Pause();
    return 3;
  }
  if (first == 'L' && second == 'F') {
    const uint8_t carriage_return = '\r';
    Send(&carriage_return, 1);
    stop = !SendLineFeed();
    return 3;
  }
  if ((first == 'A' || first == 'P') && second == 'O') return 3;
  if (first == 'D' && second == 'E') {
    SendText(" \b");
    output_.Delay(console_);
    return 3;
  }
  if (IsDataCode(first, second)) {
    // Padded to nn blanks: the value is empty, whichever side it goes.
    if (left >= 6 && (at(3) == '{' || at(3) == '}' || at(3) == '#') &&
        IsDigit(at(4)) && IsDigit(at(5))) {
      const int width = (at(4) - '0') * 10 + (at(5) - '0');
      for (int i = 0; i < width; ++i) SendText(" ");
      return 6;
    }
    return 3;
  }
  if (first == 'D') return 1;  // the "%" alone is left out
  return 0;
}

bool Showing::Show(std::string_view text) {
  SetAttr(kPlainAttr);
  const auto* const data = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  size_t piece = 0;
  size_t start = 0;  // of the bytes not sent yet, which may run over pieces
  bool stop = false;
  while (piece < size && !stop) {
    // The piece: to its line feed, or 255 bytes. The line feed is found
    // with the codes; no code looks past it, as none takes a line feed but
    // 0x13, which ends the piece with it.
    size_t end = std::min(size, piece + kPieceBytes);
    size_t at = NextSpecial(data, piece, end);
    while (at < end) {
      const uint8_t byte = data[at];
      if (byte == kLineFeed) {
        end = at + 1;
        if (!raw_ && (console_.text_attr() & 0xF0) != 0) {
          Send(data + start, at - start);
          SetAttr(SchemeColour(1));
          start = at;
        }
        if (!raw_ && ++lines_ >= kLinesBetweenPauses) {
          Send(data + start, end - start);
          start = end;
          stop = !Pause();
        }
        break;
      }
      Send(data + start, at - start);
      start = at;
      // Pipe colours, most of the codes, first.
      if (byte == '|' && at + 2 < end &&
          IsDigit(static_cast<char>(data[at + 1])) &&
          IsDigit(static_cast<char>(data[at + 2]))) {
        PipeColour((data[at + 1] - '0') * 10 + (data[at + 2] - '0'));
        start = at + 3;
        at = NextSpecial(data, start, end);
        continue;
      }
      size_t taken = 0;
      if (byte == kTab && (at == piece || at + 1 == end)) {
        SendText(kTabBlanks);
        taken = 1;
      } else if (byte == kGroupSeparator && at + 1 == end) {
        taken = 1;
      } else {
        taken = Code(data + at, data + end, stop);
        if (stop) break;
        if (byte == kSchemeByte && taken == 2 && data[at + 1] == kLineFeed) {
          end = at + 2;
        }
      }
      if (taken == 0) {
        // No code: the byte goes to the terminal as it is, those it acts on
        // at once, the others with the text after them.
        if (byte < 32) {
          TerminalByte(byte);
          ++start;
        }
        taken = 1;
      } else {
        start += taken;
      }
      at = NextSpecial(data, at + taken, end);
    }
    piece = end;
  }
  if (!stop) Send(data + start, size - start);
  SetAttr(kPlainAttr);
  return !quit_;
}

}  // namespace

bool ShowBoardText(Console& console, std::string_view text,
                   BoardOutput& output) {
  const RowTaker taker(console, output);
  Showing showing(console, output, /*count_only=*/false);
  return showing.Show(text);
}

void TakeRowsOnScreen(const Console& console, BoardOutput& output) {
  // Whether a row shows anything but blanks on black. Most rows below the
  // cursor of the PC's screen are as a clear in the start-up colours left
  // them.
  static constexpr std::array<Cell, Console::kColumns> kCleared = {};
  const int columns = console.columns();
  auto shows = [&console, columns](int row) {
    if (columns == Console::kColumns &&
        std::memcmp(&console.cell(1, row), kCleared.data(), sizeof kCleared) ==
            0) {
      return false;
    }
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = console.cell(column, row);
      if ((cell.glyph != ' ' && cell.glyph != 0 && cell.glyph != 255) ||
          (cell.attr & 0x70) != 0) {
        return true;
      }
    }
    return false;
  };
  int last = console.cursor_row() - 1;
  if (console.cursor_column() > 1) last = console.cursor_row();
  for (int row = console.rows(); row > last; --row) {
    if (shows(row)) {
      last = row;
      break;
    }
  }
  for (int row = 1; row <= last; ++row) output.TakeRow(console, row);
}

void TakeWholeScreen(const Console& console, BoardOutput& output) {
  for (int row = 1; row <= console.rows(); ++row) output.TakeRow(console, row);
}

int ClearsIn(std::string_view text) {
  class Counter final : public BoardOutput {
   public:
    void Cleared(const Console&) override { ++clears; }
    int clears = 0;
  };
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock(/*record_sleeps=*/false);
  Console console(display, keys, clock);
  Counter counter;
  Showing showing(console, counter, /*count_only=*/true);
  showing.Show(text);
  return counter.clears;
}

std::string WithoutRipCommands(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    if (!text.starts_with("!|")) shown.append(text.substr(0, end));
    text.remove_prefix(end);
  }
  return shown;
}

}  // namespace quolvarn
