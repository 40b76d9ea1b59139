// The part of a run that makes the bulletins, from loading QUOLVARN.CFG to
// the finished .RIP file: the one sequence both the run and the viewer's
// preview go through, so that a preview shows exactly what the next run
// writes. It owns the Settings and the CallerLog of those steps.
#ifndef QUOLVARN_BULLETIN_BOTH_BULLETINS_H_
#define QUOLVARN_BULLETIN_BOTH_BULLETINS_H_

#include "base/random_source.h"
#include "bulletin/bulletin_file.h"
#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

enum class BulletinsMade { kBoth, kNoConfiguration };

// LoadSettings from ./QUOLVARN.CFG (the warnings of legal settings that make
// a wrong bulletin go to `diagnostics`), OpenCallerLog, in text colour 5
// the .ASC bulletin, LoadSettings again and the .RIP bulletin, into
// `bulletin` (its files, or memory). kNoConfiguration when QUOLVARN.CFG
// cannot be opened (its message shown and told): the run ends with exit code
// 0. A failure stop or Ctrl-Break ends it with a thrown ProgramExit. What
// finding the files' names told goes to `diagnostics`, each fact once.
[[nodiscard]] BulletinsMade MakeBothBulletins(Console& console,
                                              Diagnostics& diagnostics,
                                              RandomSource& random,
                                              BulletinFile& bulletin);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BOTH_BULLETINS_H_
