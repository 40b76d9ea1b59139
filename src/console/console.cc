#include "console/console.h"

#include <algorithm>
#include <cstdint>

#include "base/break_flag.h"
#include "base/program_exit.h"

namespace quolvarn {

ScriptedKeys ScriptedKeys::FromBytes(std::string_view bytes) {
  ScriptedKeys keys;
  for (char c : bytes) {
    keys.Add({KeyRead::Kind::kCode, static_cast<uint8_t>(c)});
  }
  return keys;
}

KeyRead ScriptedKeys::ReadKey() {
  if (next_ >= static_cast<int>(keys_.size())) {
    ++next_;
    return {KeyRead::Kind::kEnd, 0};
  }
  return keys_[next_++];
}

Console::Console(Display& display, KeySource& keys, Clock& clock)
    : Console(display, keys, clock, kColumns,
              std::max(kMinRows, display.Rows())) {}

Console::Console(Display& display, KeySource& keys, Clock& clock, int columns,
                 int rows)
    : display_(display),
      keys_(keys),
      clock_(clock),
      columns_(std::max(1, columns)),
      rows_(std::max(1, rows)),
      cells_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_)) {}

void Console::BreakNow(std::vector<std::string> report) {
  // Written like any text; the flag is left alone so that it stays visible
  // to whoever looks, but this console honours it only once.
  breaking_ = true;
  Write("^C\r\n");
  throw ProgramExit{kBreakExitCode, {}, std::move(report)};
}

void Console::ClearScreen() {
  CheckBreak();
  std::fill(cells_.begin(), cells_.end(), Cell{' ', attr_});
  cursor_column_ = 1;
  cursor_row_ = 1;
  ++generation_;
}

void Console::MoveCursor(int column, int row) {
  CheckBreak();
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  cursor_column_ = column;
  cursor_row_ = row;
  ++generation_;
}

namespace {

// BEL, BS, LF and CR, as bits of a word: all four are below 14.
constexpr uint32_t kControlBytes =
    (1u << 7) | (1u << 8) | (1u << 10) | (1u << 13);

constexpr bool IsControlByte(uint8_t byte) {
  return byte < 14 && ((kControlBytes >> byte) & 1) != 0;
}

// Puts up to `count` glyphs in `attr` into `cells`, up to the first byte
// that the console acts on instead of showing it; returns how many it put.
size_t PutGlyphs(const uint8_t* glyphs, size_t count, uint8_t attr,
                 Cell* cells) {
  size_t i = 0;
  for (; i < count && !IsControlByte(glyphs[i]); ++i) {
    cells[i] = Cell{glyphs[i], attr};
  }
  return i;
}

}  // namespace

void Console::Write(std::string_view bytes) {
  CheckBreak();
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  // Most writes are a few glyphs between two colour codes, which end
  // before the row does: those are put without the general loop.
  if (size < static_cast<size_t>(columns_ - cursor_column_ + 1)) {
    Cell* cells = &cells_[(cursor_row_ - 1) * columns_ + (cursor_column_ - 1)];
    const size_t put = PutGlyphs(data, size, attr_, cells);
    cursor_column_ += static_cast<int>(put);
    if (put == size) {
      ++generation_;
      return;
    }
    data += put;
    return WriteRest(data, size - put);
  }
  WriteRest(data, size);
}

void Console::WriteRest(const uint8_t* data, size_t left) {
  // Runs of glyphs, each up to the last column or to a byte the console
  // acts on.
  while (left > 0) {
    const size_t room = static_cast<size_t>(columns_ - cursor_column_ + 1);
    const size_t run = left < room ? left : room;
    Cell* cells = &cells_[(cursor_row_ - 1) * columns_ + (cursor_column_ - 1)];
    const size_t put = PutGlyphs(data, run, attr_, cells);
    data += put;
    left -= put;
    cursor_column_ += static_cast<int>(put);
    if (cursor_column_ > columns_) {
      cursor_column_ = 1;
      LineFeed();
    }
    if (put == run) continue;
    // The bytes that act, one after the other (CR LF).
    do {
      switch (*data) {
        case 7:
          display_.Beep();
          break;
        case 8:
          if (cursor_column_ > 1) --cursor_column_;
          break;
        case 10:
          LineFeed();
          break;
        default:  // 13
          cursor_column_ = 1;
          break;
      }
      ++data;
      --left;
    } while (left > 0 && IsControlByte(*data));
  }
  ++generation_;
}

void Console::WriteLine(std::string_view bytes) {
  Write(bytes);
  // CR LF, without another pass over the bytes.
  cursor_column_ = 1;
  LineFeed();
  ++generation_;
}

void Console::LineFeed() {
  if (cursor_row_ < rows_) {
    ++cursor_row_;
  } else {
    ScrollUp();
  }
}

void Console::ScrollUp() {
  if (scroll_watcher_ != nullptr) scroll_watcher_->RowScrollingOff(*this);
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{' ', attr_});
}

void Console::Pause(int milliseconds) {
  CheckBreak();
  display_.ShowMoving(*this);
  const int64_t deadline =
      clock_.NowMicros() + static_cast<int64_t>(milliseconds) * 1000;
  while (clock_.NowMicros() < deadline) {
    clock_.SleepUntilMicros(deadline);
    CheckBreak();
  }
}

uint8_t Console::ReadKey() {
  CheckBreak();
  if (pending_scan_ >= 0) {
    const auto scan = static_cast<uint8_t>(pending_scan_);
    pending_scan_ = -1;
    return scan;
  }
  display_.Show(*this);
  for (;;) {
    const KeyRead key = keys_.ReadKey();
    switch (key.kind) {
      case KeyRead::Kind::kCode:
        return key.value;
      case KeyRead::Kind::kScan:
        pending_scan_ = key.value;
        return 0;
      case KeyRead::Kind::kEnd:
        // Nobody will ever press a key: end as Ctrl-Break does.
        if (key_wait_.empty()) BreakNow();
        BreakNow({"the keys ran out (end of input) while " + key_wait_});
      case KeyRead::Kind::kInterrupted:
        CheckBreak();
        // The terminal may have changed size while the program waited.
        display_.Show(*this);
        break;
    }
  }
}

void Console::ResetTextMode(int /*mode*/) {
  CheckBreak();
  dac_.Reset();
  attr_ = kStartupAttr;
  std::fill(cells_.begin(), cells_.end(), Cell{' ', attr_});
  cursor_column_ = 1;
  cursor_row_ = 1;
  ++generation_;
}

void Console::Refresh() {
  CheckBreak();
  display_.Show(*this);
}

void Console::RefreshMoving() {
  CheckBreak();
  display_.ShowMoving(*this);
}

void Console::Flush() { display_.Show(*this); }

}  // namespace quolvarn
