// The last picture of a normal run: the author's banner in red on black and
// the advertisement lines in yellow.
#ifndef QUOLVARN_SCREENS_CLOSING_SCREEN_H_
#define QUOLVARN_SCREENS_CLOSING_SCREEN_H_

#include "console/console.h"

namespace quolvarn {

void ShowClosingScreen(Console& console);

}  // namespace quolvarn

#endif  // QUOLVARN_SCREENS_CLOSING_SCREEN_H_
