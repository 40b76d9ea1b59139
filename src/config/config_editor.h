// QUOLVARN MAKECFG: the form of twelve fields that writes QUOLVARN.CFG. It
// starts empty, never reads an existing file, and replaces the file only
// once all twelve fields are done.
#ifndef QUOLVARN_CONFIG_CONFIG_EDITOR_H_
#define QUOLVARN_CONFIG_CONFIG_EDITOR_H_

#include <string>

#include "config/settings.h"
#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

// The exit code of a run that made the file.
inline constexpr int kMadeExitCode = 1;

// Returns kMadeExitCode once the file at `path` is made; ends the run with
// the failure stop when it cannot be written (the old file, if any, then
// stays as it was). Typed on a terminal that shows no screen, each field
// is prompted by its label on `diagnostics`, which echoes the keys the
// field takes.
[[nodiscard]] int RunConfigEditor(Console& console, Diagnostics& diagnostics,
                                  const std::string& path = kConfigFileName);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_CONFIG_EDITOR_H_
