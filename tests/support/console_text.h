// The text a screen shows on one row, for tests that read screens: the
// console model itself or a picture a display kept of it.
#ifndef QUOLVARN_TESTS_SUPPORT_CONSOLE_TEXT_H_
#define QUOLVARN_TESTS_SUPPORT_CONSOLE_TEXT_H_

#include <string>

#include "console/console.h"

namespace quolvarn::testing {

// The glyphs (CP437 bytes) of columns `first` to `last` of `row`, from
// anything that gives its cells as cell(column, row).
template <typename Screen>
std::string RowText(const Screen& screen, int row, int first = 1,
                    int last = Console::kColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(screen.cell(column, row).glyph);
  }
  return text;
}

// The whole row without its trailing blanks.
template <typename Screen>
std::string TrimmedRowText(const Screen& screen, int row) {
  const std::string text = RowText(screen, row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_CONSOLE_TEXT_H_
