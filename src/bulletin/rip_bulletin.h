// The RIPscrip bulletin <ScreenName>.RIP: a fixed preamble that draws a
// framed panel and opens a text window, then the same body as the .ASC.
#ifndef QUOLVARN_BULLETIN_RIP_BULLETIN_H_
#define QUOLVARN_BULLETIN_RIP_BULLETIN_H_

#include "callers/caller_log.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/random_source.h"

namespace quolvarn {

// Writes <ScreenName>.RIP: the fixed RIPscrip preamble, "Creating Rip
// Screen..." on the console, then the same body as the .ASC bulletin for
// the same callers, with style 7 for HeaderNumber 0 and a draw of its own
// for 10. Changes `settings` in place (bars before the colours, ".RIP"
// behind ScreenName, the clamped count, the style used).
void WriteRipBulletin(Console& console, Settings& settings, CallerLog& log,
                      TextFile& bulletin, RandomSource& random);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_RIP_BULLETIN_H_
