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

// Never returns: ends the program with exit code 1 once the file at `path`
// is made, or with the failure stop when it cannot be written (the old
// file, if any, then stays as it was). Typed on a terminal that shows no
// screen, each field is prompted by its label on `diagnostics`, which
// echoes the keys the field takes.
[[noreturn]] void RunConfigEditor(Console& console, Diagnostics& diagnostics,
                                  const std::string& path = kConfigFileName);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_CONFIG_EDITOR_H_
