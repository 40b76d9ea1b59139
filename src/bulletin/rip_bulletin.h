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

void WriteRipBulletin(Console& console, Settings& settings, CallerLog& log,
                      TextFile& bulletin, RandomSource& random);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_RIP_BULLETIN_H_
