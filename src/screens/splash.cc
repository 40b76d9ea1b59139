#include "screens/splash.h"

namespace quolvarn {

// Placeholder until the splash lands.
void ShowSplash(Console&, VgaPorts&, int16_t, int16_t) {}

}  // namespace quolvarn
