// The fade to black: 64 passes over the DAC, one per vertical retrace,
// then the text-mode reset.
#ifndef QUOLVARN_SCREENS_PALETTE_FADE_H_
#define QUOLVARN_SCREENS_PALETTE_FADE_H_

#include "platform/console.h"
#include "platform/vga.h"

namespace quolvarn {

void FadePalette(Console& console, VgaPorts& vga);

}  // namespace quolvarn

#endif  // QUOLVARN_SCREENS_PALETTE_FADE_H_
