// The pipe-code bulletin <ScreenName>.ASC: header block, the framed table
// of the latest callers, the credit line and the host's pause code. The
// table body is shared with the RIP bulletin.
#ifndef QUOLVARN_BULLETIN_BULLETIN_WRITER_H_
#define QUOLVARN_BULLETIN_BULLETIN_WRITER_H_

#include "callers/caller_log.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/random_source.h"

namespace quolvarn {

// Writes <ScreenName>.ASC. Changes `settings` in place (bars before the
// colours, ".ASC" behind ScreenName, the clamped count, the style used).
void WriteAscBulletin(Console& console, Settings& settings, CallerLog& log,
                      TextFile& bulletin, RandomSource& random);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BULLETIN_WRITER_H_
