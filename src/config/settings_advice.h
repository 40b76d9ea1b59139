// Remedies for the mistakes an operator makes in QUOLVARN.CFG that show
// only later, as a file that cannot be found or made: a data directory
// without its closing "/", a file with LF-only line ends. (A DOS path is
// found as it is meant; what finding it tells comes with the file.)
#ifndef QUOLVARN_CONFIG_SETTINGS_ADVICE_H_
#define QUOLVARN_CONFIG_SETTINGS_ADVICE_H_

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"

namespace quolvarn {

// Whether QUOLVARN.CFG has lines that end in LF alone, so that all of it
// was read as line 1: a path made of the settings is then no path at all,
// and what finding it tells (a folder to make, with LFs in its name) would
// only mislead. The advice below names that first, with its remedy.
bool ReadAsOneLine(const Settings& settings);

// What to do about LF-only line ends that made the lines from `line` on
// one `setting`: two lines naming the settings file as it is found here.
std::vector<std::string> LineEndAdvice(int line, std::string_view setting);

// What to do when the caller log under DataDirectory cannot be opened, one
// line each; none when no cause is recognised.
std::vector<std::string> DataDirectoryAdvice(const Settings& settings);

// What to do when a bulletin under ScreenName cannot be made.
std::vector<std::string> ScreenNameAdvice(const Settings& settings);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_SETTINGS_ADVICE_H_
