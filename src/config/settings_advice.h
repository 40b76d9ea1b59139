// Remedies for the mistakes an operator makes in QUOLVARN.CFG that show
// only later, as a file that cannot be found or made: a data directory
// without its closing "/", a file with LF-only line ends. (A DOS path is
// found as it is meant; what finding it tells comes with the file.)
#ifndef QUOLVARN_CONFIG_SETTINGS_ADVICE_H_
#define QUOLVARN_CONFIG_SETTINGS_ADVICE_H_

#include <string>
#include <vector>

#include "config/settings.h"

namespace quolvarn {

// What to do when the caller log under DataDirectory cannot be opened, one
// line each; none when no cause is recognised.
std::vector<std::string> DataDirectoryAdvice(const Settings& settings);

// What to do when a bulletin under ScreenName cannot be made.
std::vector<std::string> ScreenNameAdvice(const Settings& settings);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_SETTINGS_ADVICE_H_
