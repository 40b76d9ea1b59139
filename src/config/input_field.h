// One fixed-width field of the text screen: drawn, flashed, typed into at
// its end, and handed back when Enter is pressed or its last cell filled.
// Characters are only added at the end; Backspace takes the last one back
// and Ctrl-X wipes the entry. There is no cancel and no state between calls.
#ifndef QUOLVARN_CONFIG_INPUT_FIELD_H_
#define QUOLVARN_CONFIG_INPUT_FIELD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

// Where a field stands and how it looks and filters: `max_len` cells from
// column `x` on row `y`, in `foreground` on `background`, an empty cell
// showing `fill`. `mode` filters the printable keys: 'N' digits only, 'A'
// letters and space, anything else space to 'z'. A `max_len` outside 0 to
// 255 is taken as the nearer of the two. With an `echo`, for a terminal
// that shows no screen, each character the field takes goes there too,
// each one taken back is rubbed out, and a line end follows the finished
// value.
struct InputFieldSpec {
  int16_t x = 1;
  int16_t y = 1;
  int16_t max_len = 0;
  int foreground = 7;
  int background = 0;
  std::string_view fill = " ";
  char mode = '.';
  Diagnostics* echo = nullptr;
};

// Edits `value` in the field. Returns when Enter is pressed or the last
// cell is typed into (at once, without a key, when the initial value fills
// the field). On return `value` holds at most `max_len` characters and no
// CR, the field shows it alone and the cursor stands just behind it, the
// colours left at the field's foreground on its background.
void InputField(Console& console, const InputFieldSpec& field,
                std::string& value);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_INPUT_FIELD_H_
