#include "viewer/pause_prompt.h"

#include <algorithm>
#include <array>
#include <string>

namespace quolvarn {
namespace {

constexpr uint8_t kEscape = 27;

// Makes `attr` the console's current colours.
void UseColours(Console& console, uint8_t attr) {
  const int blink = (attr & 0x80) != 0 ? 16 : 0;
  console.SetTextColor((attr & 0x0F) + blink);
  console.SetBackgroundColor((attr >> 4) & 0x07);
}

}  // namespace

std::string NamedPausePrompt(std::string_view name) {
  std::string prompt;
  prompt.reserve(name.size() + 40);
  prompt.push_back('[');
  prompt.append(name);
  prompt.append(": press a key to go on, q to quit]");
  return prompt;
}

bool PauseForKey(Console& console, std::string_view whole_prompt) {
  const int column = console.cursor_column();
  const int row = console.cursor_row();
  const uint8_t attr = console.text_attr();
  const size_t room = static_cast<size_t>(Console::kColumns - column);
  const std::string_view prompt =
      whole_prompt.substr(0, std::min(room, whole_prompt.size()));

  std::array<Cell, Console::kColumns> under;
  for (size_t i = 0; i < prompt.size(); ++i) {
    under[i] = console.cell(column + static_cast<int>(i), row);
  }
  UseColours(console, kPausePromptAttr);
  console.Write(prompt);

  const uint8_t key = console.ReadKey();
  // A key without a character of its own (an arrow, a function key) comes
  // as 0 and then its scan code, and goes on.
  if (key == 0) console.ReadKey();
  const bool go_on = key != 'q' && key != 'Q' && key != kEscape;

  // The cells never hold CR, LF, BS or BEL (the console acts on those), so
  // each one is written back as it was.
  console.MoveCursor(column, row);
  for (size_t i = 0; i < prompt.size(); ++i) {
    UseColours(console, under[i].attr);
    const char glyph = static_cast<char>(under[i].glyph);
    console.Write(std::string_view(&glyph, 1));
  }
  console.MoveCursor(column, row);
  UseColours(console, attr);
  return go_on;
}

}  // namespace quolvarn
