// The text a console model shows on one row, for tests that read screens.
#ifndef QUOLVARN_TESTS_SUPPORT_CONSOLE_TEXT_H_
#define QUOLVARN_TESTS_SUPPORT_CONSOLE_TEXT_H_

#include <string>

#include "platform/console.h"

namespace quolvarn::testing {

// The glyphs of all 80 columns of `row`; without its trailing blanks when
// `trim` is set.
inline std::string RowText(const Console& console, int row, bool trim = true) {
  std::string text;
  for (int column = 1; column <= Console::kColumns; ++column) {
    text += static_cast<char>(console.cell(column, row).glyph);
  }
  return trim ? text.substr(0, text.find_last_not_of(' ') + 1) : text;
}

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_CONSOLE_TEXT_H_
