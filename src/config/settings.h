// The twelve settings of a run and LoadSettings, which reads them from
// QUOLVARN.CFG: ten text lines and two numbers, meaning by position.
#ifndef QUOLVARN_CONFIG_SETTINGS_H_
#define QUOLVARN_CONFIG_SETTINGS_H_

#include <cstdint>
#include <string>

#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

inline constexpr char kConfigFileName[] = "QUOLVARN.CFG";

struct Settings {
  std::string data_directory;
  std::string screen_name;
  std::string header_color;
  std::string frame_color;
  std::string name_color;
  std::string time_color;
  std::string baud_color;
  std::string new_color;
  std::string background_color;
  std::string credit_line_color;
  int16_t number_of_callers = 0;
  int16_t header_number = 0;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// Fills every field from the configuration file at `path`, taken by its
// exact name or else by a case-insensitive match in its directory. Lines 1
// to 10 are texts (up to a CR, at most 255 bytes kept), lines 11 and 12
// numbers; a Ctrl-Z ends the readable text, and nothing after line 12 is
// read. When the file cannot be opened: the not-found message on the
// console (and what the operator needs on `diagnostics`), and kNotFound,
// with which the run ends with exit code 0. A malformed number: failure
// stop 106, reporting the field, the line and what it holds.
enum class SettingsLoad { kLoaded, kNotFound };
[[nodiscard]] SettingsLoad LoadSettings(
    Console& console, Diagnostics& diagnostics, Settings& settings,
    const std::string& path = kConfigFileName);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_SETTINGS_H_
