#include "config/input_field.h"

#include <algorithm>

namespace quolvarn {
namespace {

constexpr uint8_t kCtrlX = 24;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr int kFlashPauseMs = 75;
constexpr int kWipeStepPauseMs = 5;

// Control codes other than Backspace, Enter and Ctrl-X, and everything
// above 'z' (the braces, the bar, the tilde, 127 and the upper half): no
// mode lets them in.
bool IsIgnoredCode(uint8_t code) {
  return (code < 32 && code != kBackspace && code != kEnter) || code > 'z';
}

// For codes 32 to 122.
bool PassesFilter(uint8_t code, char mode) {
  switch (mode) {
    case 'N':
      return code >= '0' && code <= '9';
    case 'A':
      return code == ' ' || (code >= 'A' && code <= 'Z') ||
             (code >= 'a' && code <= 'z');
    default:
      return true;
  }
}

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

}  // namespace

void InputField(Console& console, int16_t x, int16_t y, int16_t max_len,
                int foreground, int background, std::string fill, char mode,
                std::string& value, Diagnostics* echo) {
  const int width = std::clamp<int>(max_len, 0, 255);
  const std::string fills = Repeat(fill, width);

  console.SetTextColor(foreground);
  console.SetBackgroundColor(background);
  console.MoveCursor(x, y);
  console.Write(fills);

  // Two blinks: black, the field's colour, black, the field's colour.
  for (int color : {0, foreground, 0, foreground}) {
    console.Pause(kFlashPauseMs);
    console.SetTextColor(color);
    console.MoveCursor(x, y);
    console.Write(fills);
  }

  // The entry is cells 1 to pos - 1; col is the screen column of cell pos.
  std::string entry;
  int pos = 1;
  int col = x;
  if (!value.empty()) {
    entry = value.substr(0, static_cast<size_t>(width));
    console.MoveCursor(x, y);
    console.Write(entry);
    if (echo != nullptr) echo->Echo(entry);
    col = x + static_cast<int>(entry.size());
    pos = static_cast<int>(entry.size()) + 1;
  }

  const auto backspace_step = [&] {
    if (echo != nullptr && pos > 1) echo->Echo("\b \b");
    col = std::max<int>(col - 1, x);
    console.MoveCursor(col, y);
    console.Write(fill);
    console.MoveCursor(col, y);
    pos = std::max(pos - 1, 1);
    entry.resize(static_cast<size_t>(pos - 1));
  };

  while (pos != width + 1) {
    const uint8_t code = console.ReadKey();
    if (code == kCtrlX) {
      // From the end towards the start; the last step falls on the first
      // cell even when the entry is already empty.
      for (int steps = pos; steps > 0; --steps) {
        backspace_step();
        console.Pause(kWipeStepPauseMs);
      }
    } else if (IsIgnoredCode(code)) {
      continue;
    } else if (code == kBackspace) {
      backspace_step();
    } else if (code == kEnter) {
      break;
    } else if (PassesFilter(code, mode)) {
      console.MoveCursor(col, y);
      console.Write(std::string(1, static_cast<char>(code)));
      if (echo != nullptr) echo->Echo(std::string(1, static_cast<char>(code)));
      entry += static_cast<char>(code);
      ++col;
      ++pos;
    }
  }

  // Only an initial value can hold a CR: Enter is never stored.
  std::erase(entry, '\r');
  value = entry;
  if (echo != nullptr) echo->Echo("\n");

  console.MoveCursor(x, y);
  console.Write(std::string(static_cast<size_t>(width), ' '));
  console.MoveCursor(x, y);
  console.Write(value);
}

}  // namespace quolvarn
