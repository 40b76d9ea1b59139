#include "console/console.h"

#include <algorithm>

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
    : display_(display),
      keys_(keys),
      clock_(clock),
      rows_(std::max(kMinRows, display.Rows())),
      cells_(static_cast<size_t>(rows_) * kColumns) {}

void Console::CheckBreak() {
  if (BreakRequested() && !breaking_) BreakNow();
}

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
  if (column < 1 || column > kColumns || row < 1 || row > rows_) return;
  cursor_column_ = column;
  cursor_row_ = row;
  ++generation_;
}

void Console::SetTextColor(int color) {
  CheckBreak();
  const uint8_t blink = (color & 0xFF) > 15 ? 0x80 : 0x00;
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (color & 0x0F) | blink);
}

void Console::SetBackgroundColor(int color) {
  CheckBreak();
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

namespace {

// Whether any byte may be one the console acts on instead of showing it
// (BEL, BS, LF and CR are all below 14). Kept free of early exits so that
// the compiler can scan many bytes at a time.
bool MayHaveControlBytes(const uint8_t* bytes, size_t count) {
  uint8_t found = 0;
  for (size_t i = 0; i < count; ++i) {
    found |= static_cast<uint8_t>(bytes[i] < 14);
  }
  return found != 0;
}

constexpr bool IsControlByte(uint8_t byte) {
  return byte == 7 || byte == 8 || byte == 10 || byte == 13;
}

}  // namespace

void Console::PutGlyphs(const uint8_t* glyphs, size_t count) {
  while (count > 0) {
    const size_t room = static_cast<size_t>(kColumns - cursor_column_ + 1);
    const size_t run = count < room ? count : room;
    Cell* cells = &cells_[(cursor_row_ - 1) * kColumns + (cursor_column_ - 1)];
    const uint8_t attr = attr_;
    for (size_t i = 0; i < run; ++i) {
      cells[i].glyph = glyphs[i];
      cells[i].attr = attr;
    }
    glyphs += run;
    count -= run;
    cursor_column_ += static_cast<int>(run);
    if (cursor_column_ > kColumns) {
      cursor_column_ = 1;
      LineFeed();
    }
  }
}

void Console::Write(std::string_view bytes) {
  CheckBreak();
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!MayHaveControlBytes(data, bytes.size())) {
    // The common case: text without line ends or other controls.
    PutGlyphs(data, bytes.size());
    ++generation_;
    return;
  }
  // Runs of glyphs between the bytes the console acts on.
  const size_t size = bytes.size();
  size_t run_start = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = data[i];
    if (byte >= 14 || !IsControlByte(byte)) continue;
    PutGlyphs(data + run_start, i - run_start);
    run_start = i + 1;
    switch (byte) {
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
  }
  PutGlyphs(data + run_start, size - run_start);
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
  std::move(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attr_});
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
