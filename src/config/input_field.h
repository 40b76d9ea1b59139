// One fixed-width field of the text screen: drawn, flashed, typed into at
// its end, and handed back when Enter is pressed or its last cell filled.
// Characters are only added at the end; Backspace takes the last one back
// and Ctrl-X wipes the entry. There is no cancel and no state between calls.
#ifndef QUOLVARN_CONFIG_INPUT_FIELD_H_
#define QUOLVARN_CONFIG_INPUT_FIELD_H_

#include <cstdint>
#include <string>

#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

// Edits `value` in the field of `max_len` cells at column `x`, row `y`, in
// `foreground` on `background`; an empty cell shows `fill`. `mode` filters
// the printable keys: 'N' digits only, 'A' letters and space, anything else
// space to 'z'. Returns when Enter is pressed or the last cell is typed
// into (at once, without a key, when the initial value fills the field).
// On return `value` holds at most `max_len` characters and no CR, the
// field shows it alone and the cursor stands just behind it, the colours
// left at `foreground` on `background`. A `max_len` outside 0 to 255 is
// taken as the nearer of the two. With an `echo`, for a terminal that shows
// no screen, each character the field takes goes there too, each one taken
// back is rubbed out, and a line end follows the finished value.
void InputField(Console& console, int16_t x, int16_t y, int16_t max_len,
                int foreground, int background, std::string fill, char mode,
                std::string& value, Diagnostics* echo = nullptr);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_INPUT_FIELD_H_
