// The console that a bulletin is shown on when it is written out or made
// in memory rather than drawn: nobody sees it, so nothing is drawn, no key
// is read and no wait takes time.
#ifndef QUOLVARN_VIEWER_HEADLESS_CONSOLE_H_
#define QUOLVARN_VIEWER_HEADLESS_CONSOLE_H_

#include "base/clock.h"
#include "console/console.h"

namespace quolvarn {

struct HeadlessConsole {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock{/*record_sleeps=*/false};
  Console console{display, keys, clock};
};

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_HEADLESS_CONSOLE_H_
