// The run's making of the bulletins, from loading QUOLVARN.CFG to the
// finished .RIP bulletin: the one sequence both quolvarn's run and the
// viewer's preview go through, so that a preview shows exactly what the
// next run writes. It owns the Settings and the CallerLog of those steps.
#ifndef QUOLVARN_BULLETIN_BULLETIN_RUN_H_
#define QUOLVARN_BULLETIN_BULLETIN_RUN_H_

#include "base/random_source.h"
#include "bulletin/bulletin_sink.h"
#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

enum class BulletinsMade { kBoth, kNoConfiguration };

// LoadSettings from ./QUOLVARN.CFG (the warnings of legal settings that make
// a wrong bulletin go to `diagnostics`), OpenCallerLog, in text colour 5
// the .ASC bulletin, LoadSettings again and the .RIP bulletin, into
// `bulletins` (files, or memory). kNoConfiguration when QUOLVARN.CFG cannot
// be opened (its message shown and told): the run ends with exit code 0. A
// failure stop or Ctrl-Break ends it with a thrown ProgramExit. What
// finding the files' names told goes to `diagnostics`, each fact once.
[[nodiscard]] BulletinsMade MakeBulletins(Console& console,
                                          Diagnostics& diagnostics,
                                          RandomSource& random,
                                          BulletinSink& bulletins);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BULLETIN_RUN_H_
