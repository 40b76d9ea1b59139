#include "viewer/board_display.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quolvarn {
namespace {

constexpr int kLastForeground = 15;
constexpr int kFirstBackground = 16;
constexpr int kLastBackground = 23;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the next "|" or "%" stands at or after `from`, or npos. A bulletin
// has a bar every few bytes: sixteen bytes are looked at a time.
size_t NextBarOrPercent(std::string_view text, size_t from) {
  const char* data = text.data();
  const size_t size = text.size();
  size_t i = from;
#if defined(__SSE2__)
  const __m128i bar = _mm_set1_epi8('|');
  const __m128i percent = _mm_set1_epi8('%');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(bytes, bar), _mm_cmpeq_epi8(bytes, percent))));
    if (found != 0) return i + static_cast<size_t>(std::countr_zero(found));
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == '|' || data[i] == '%') return i;
  }
  return std::string_view::npos;
}

// Hands the output each row that scrolls off the top, while the text is
// shown: a row scrolls at a line feed on the last row, and when a glyph
// fills column 80 of the last row.
class RowTaker final : public ScrollWatcher {
 public:
  RowTaker(Console& console, BoardOutput& output)
      : console_(console), output_(output) {
    if (output.KeepsRows()) console.WatchScrolls(this);
  }
  ~RowTaker() override { console_.WatchScrolls(nullptr); }
  RowTaker(const RowTaker&) = delete;
  RowTaker& operator=(const RowTaker&) = delete;
  void RowScrollingOff(const Console& console) override {
    output_.TakeRow(console, 1);
  }

 private:
  Console& console_;
  BoardOutput& output_;
};

void WriteText(Console& console, std::string_view text) {
  if (!text.empty()) console.Write(text);
}

}  // namespace

bool ShowBoardText(Console& console, std::string_view text,
                   BoardOutput& output) {
  const RowTaker taker(console, output);
  const char* const data = text.data();
  size_t start = 0;  // of the text not yet written
  // A "|" or "%" that begins no code is passed over as text.
  for (size_t at = NextBarOrPercent(text, 0); at != std::string_view::npos;
       at = NextBarOrPercent(text, at + 1)) {
    if (text.size() - at < 3) break;  // too near the end for a code
    const char* code = data + at;
    if (code[0] == '|') {
      if (!IsDigit(code[1]) || !IsDigit(code[2])) continue;
      const int color = (code[1] - '0') * 10 + (code[2] - '0');
      if (color > kLastBackground) continue;
      WriteText(console, std::string_view(data + start, at - start));
      if (color > kLastForeground) {
        console.SetBackgroundColor(color - kFirstBackground);
      } else {
        console.SetTextColor(color);
      }
    } else {
      const bool clear = code[1] == 'C' && code[2] == 'L';
      if (!clear && (code[1] != 'P' || code[2] != 'A')) continue;
      WriteText(console, std::string_view(data + start, at - start));
      if (clear) {
        if (output.KeepsRows()) TakeRowsOnScreen(console, output);
        output.Cleared(console);
        console.ClearScreen();
      } else if (!output.Pause(console)) {
        return false;
      }
    }
    at += 2;
    start = at + 1;
  }
  WriteText(console, std::string_view(data + start, text.size() - start));
  return true;
}

void TakeRowsOnScreen(const Console& console, BoardOutput& output) {
  // Whether a row shows anything but blanks on black. Most rows below the
  // cursor are as a clear in the start-up colours left them.
  static constexpr std::array<Cell, Console::kColumns> kCleared = {};
  auto shows = [&console](int row) {
    if (std::memcmp(&console.cell(1, row), kCleared.data(), sizeof kCleared) ==
        0) {
      return false;
    }
    for (int column = 1; column <= Console::kColumns; ++column) {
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
