#include "screens/closing_screen.h"

namespace quolvarn {

// Placeholder until the closing screen lands.
void ShowClosingScreen(Console&) {}

}  // namespace quolvarn
