// QUOLVARN MAKECFG: the form of twelve fields that writes QUOLVARN.CFG.
#ifndef QUOLVARN_CONFIG_CONFIG_EDITOR_H_
#define QUOLVARN_CONFIG_CONFIG_EDITOR_H_

#include <string>

#include "config/settings.h"
#include "platform/console.h"

namespace quolvarn {

// Never returns: ends the program with exit code 1 once the file is made.
[[noreturn]] void RunConfigEditor(Console& console,
                                  const std::string& path = kConfigFileName);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_CONFIG_EDITOR_H_
