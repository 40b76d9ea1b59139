// The two bulletins of a run: <ScreenName>.ASC (header block, the framed
// table of the latest callers, the credit line and the host's pause code)
// and <ScreenName>.RIP (the RIPscrip preamble, then the same body), with
// progress lines on the console while the caller log is read.
#ifndef QUOLVARN_BULLETIN_BULLETIN_WRITER_H_
#define QUOLVARN_BULLETIN_BULLETIN_WRITER_H_

#include <string_view>

#include "base/random_source.h"
#include "bulletin/bulletin_sink.h"
#include "callers/caller_log.h"
#include "config/settings.h"
#include "console/console.h"
#include "files/files.h"

namespace quolvarn {

// Writes <ScreenName>.ASC: the header style configured (0 gives 4, 10 a
// random one), the table of callers 0 to N - 1 for a count N clamped to 1
// to 10 (0 gives 10, a negative count no row), with progress lines on the
// console, then the footer. The caller log is reopened and left closed; the
// old bulletin stays until the new one is complete. `settings` are taken as
// configured: the colours with their bars, the file name and the style
// used are the writer's own. Every file operation and console write is
// followed by the failure stop's check; a log that ends before the last
// row stops the run with how many records it holds and how many this
// bulletin lists.
void WriteAscBulletin(Console& console, const Settings& settings,
                      CallerLog& log, BulletinSink& bulletin,
                      RandomSource& random);

// Writes <ScreenName>.RIP: the RIPscrip preamble, "Creating Rip Screen..."
// on the console, then the same body as the .ASC bulletin for the same
// callers, with style 7 for HeaderNumber 0 and a draw of its own for 10.
void WriteRipBulletin(Console& console, const Settings& settings,
                      CallerLog& log, BulletinSink& bulletin,
                      RandomSource& random);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BULLETIN_WRITER_H_
