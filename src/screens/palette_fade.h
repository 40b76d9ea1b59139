// The fade to black: 64 passes over the DAC, one per vertical retrace,
// then the text-mode reset.
#ifndef QUOLVARN_SCREENS_PALETTE_FADE_H_
#define QUOLVARN_SCREENS_PALETTE_FADE_H_

#include "console/console.h"
#include "console/vga.h"

namespace quolvarn {

void FadePalette(Console& console, VgaPorts& vga);

// The unattended shortcut: when nobody can see the console (cron, a board's
// event), puts it straight into the state the fade ends in and returns
// true; otherwise does nothing and returns false. A screen that ends in the
// fade may skip everything before it the same way.
bool SkipUnseenFade(Console& console);

}  // namespace quolvarn

#endif  // QUOLVARN_SCREENS_PALETTE_FADE_H_
