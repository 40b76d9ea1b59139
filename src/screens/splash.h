// The opening screen: the Quillmoor logo slides down, the credit lines
// follow, the picture holds and fades to black.
#ifndef QUOLVARN_SCREENS_SPLASH_H_
#define QUOLVARN_SCREENS_SPLASH_H_

#include <cstdint>

#include "console/console.h"
#include "console/vga.h"

namespace quolvarn {

void ShowSplash(Console& console, VgaPorts& vga, int16_t first_row,
                int16_t last_row);

}  // namespace quolvarn

#endif  // QUOLVARN_SCREENS_SPLASH_H_
