// What a sound-looking QUOLVARN.CFG can still get wrong: settings that are
// legal and read as they stand, but make a bulletin the board shows wrongly
// or one it never shows. Each is one warning line for the operator; the run
// itself goes on unchanged.
#ifndef QUOLVARN_CONFIG_SETTINGS_WARNINGS_H_
#define QUOLVARN_CONFIG_SETTINGS_WARNINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"

namespace quolvarn {

inline constexpr std::string_view kWarningPrefix = "warning: ";
// How many lines QUOLVARN.CFG has when it is whole.
inline constexpr int kConfigLineCount = 12;

// The warnings, each starting "warning: ", for the settings as read from a
// file of `line_count` lines, in the order of the file; none for a sound
// file: a path setting with blanks at either end, a colour the board does
// not show, a file with fewer than twelve lines.
std::vector<std::string> SettingsWarnings(const Settings& settings,
                                          int line_count);

// What to do when the caller log at `path` could not be opened with error 5
// (`error_number` the system's reason): one line, empty when no cause is
// recognised.
std::string UnreadableLogRemedy(const std::string& path, int error_number);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_SETTINGS_WARNINGS_H_
