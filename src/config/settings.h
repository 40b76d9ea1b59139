// The twelve settings of a run, read from QUOLVARN.CFG: ten text lines and
// two numbers, meaning by position. The parse is pure (the file's bytes to
// Settings, or a typed failure naming the field and the line); LoadSettings
// is the run's reading of the file around it, with the screen's messages.
#ifndef QUOLVARN_CONFIG_SETTINGS_H_
#define QUOLVARN_CONFIG_SETTINGS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A number field that holds no number: which field, the line it was looked
// for from, the line that holds the text, and the text (at most 32 bytes).
struct SettingsFailure {
  std::string_view field;  // "Number of Callers", "Header Number"
  int field_line = 0;
  int line = 0;
  std::string text;
};

// What the parse gives: the settings, and when a number field holds no
// number the failure, with the settings as far as they were read.
struct ParsedSettings {
  Settings settings;
  std::optional<SettingsFailure> failure;
  // The lines read, counted as an editor counts them: those ended (by CR,
  // CR LF or LF alone) and one begun; 12 for a whole file.
  int lines = 0;
};

// The parse, fed the file's bytes as they come so that nothing is read
// beyond what it needs. Lines 1 to 10 are texts (up to a CR, at most 255
// bytes kept; an LF alone is part of the text), lines 11 and 12 numbers,
// each searched for across empty lines and blanks: an optional sign, then
// decimal digits or "$" and hexadecimal digits, fitting 32 bits signed, of
// which the low 16 bits are kept. A Ctrl-Z ends the readable text, and
// nothing after the twelfth line is looked at. A field the text does not
// reach is empty or 0.
class SettingsParser {
 public:
  // Takes the next bytes; false once it needs no more (the twelve
  // settings complete, a Ctrl-Z, or a failure).
  bool Take(std::string_view bytes);
  // The settings once the bytes are taken or the file has ended (asked
  // once: they are handed over).
  ParsedSettings Finish();

 private:
  enum class Step { kText, kAfterCr, kNumberBlanks, kNumberRun, kRestOfLine };
  // One byte; false when it is not taken (the step ends before it).
  bool TakeByte(uint8_t byte);
  size_t TakeText(std::string_view bytes, size_t from);
  void End();
  void Consume(uint8_t byte);
  void NextField();
  void EndNumber();
  bool done() const { return done_; }

  ParsedSettings parsed_;
  int field_ = 0;
  Step step_ = Step::kText;
  std::string run_;
  int field_line_ = 1;
  int line_ = 1;  // the line of the next byte
  int previous_ = -1;
  bool done_ = false;
};

// All of `bytes` as the file's whole text.
ParsedSettings ParseSettings(std::string_view bytes);

// The failure for the operator, one fact a line, the file named by `path`.
std::vector<std::string> SettingsFailureReport(const SettingsFailure& failure,
                                               std::string_view path);

// Fills every field from the configuration file at `path`, taken by its
// exact name or else by a case-insensitive match in its directory. When
// the file cannot be opened: the not-found message on the console (and
// what the operator needs on `diagnostics`), and kNotFound, with which the
// run ends with exit code 0. A number field that holds no number: failure
// stop 106, reporting the field, the line and what it holds. A device or
// FIFO in its place (a link to one too, /dev/null aside): failure stop 5.
// `line_count`, when given, receives the lines read (ParsedSettings::lines).
enum class SettingsLoad { kLoaded, kNotFound };
[[nodiscard]] SettingsLoad LoadSettings(
    Console& console, Diagnostics& diagnostics, Settings& settings,
    const std::string& path = kConfigFileName, int* line_count = nullptr);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_SETTINGS_H_
