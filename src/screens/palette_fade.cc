#include "screens/palette_fade.h"

namespace quolvarn {

// Placeholder until the fade lands.
void FadePalette(Console& console, VgaPorts&) { console.ResetTextMode(3); }

}  // namespace quolvarn
