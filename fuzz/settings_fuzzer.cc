// Fuzzes LoadSettings with arbitrary QUOLVARN.CFG contents: it must never
// crash or read outside the file, must end only with the not-found exit or
// the failure stop 106, and must agree with a plain model of the file
// format that works on the bytes in memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/program_exit.h"
#include "config/settings.h"
#include "console/console.h"
#include "fuzz_dir.h"

namespace {

using quolvarn::Settings;

// The model: readable text ends at a Ctrl-Z or the end of the input.
struct Model {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  int Peek() const { return at < size && data[at] != 26 ? data[at] : -1; }
  void SkipLine() {
    while (Peek() >= 0 && Peek() != '\r') ++at;
    if (Peek() == '\r') {
      ++at;
      if (Peek() == '\n') ++at;
    }
  }
  std::string Text() {
    std::string text;
    while (Peek() >= 0 && Peek() != '\r') {
      if (text.size() < 255) text += static_cast<char>(data[at]);
      ++at;
    }
    SkipLine();
    return text;
  }
  // nullopt: malformed.
  std::optional<int16_t> Number() {
    while (Peek() >= 0 && Peek() <= 32) ++at;
    if (Peek() < 0) return 0;
    std::string run;
    while (Peek() > 32 && run.size() < 32) run += static_cast<char>(data[at++]);
    size_t i = 0;
    bool negative = false;
    if (run[i] == '+' || run[i] == '-') negative = run[i++] == '-';
    unsigned base = 10;
    if (i < run.size() && run[i] == '$') base = 16, ++i;
    if (i == run.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < run.size(); ++i) {
      const char c = run[i];
      unsigned digit = 99;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit >= base) return std::nullopt;
      value = value * base + digit;
      if (value > (int64_t{1} << 31)) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return std::nullopt;
    SkipLine();
    return static_cast<int16_t>(static_cast<uint16_t>(value));
  }
  // The settings, or nullopt for the failure stop 106.
  std::optional<Settings> Load() {
    Settings s;
    for (std::string* text :
         {&s.data_directory, &s.screen_name, &s.header_color, &s.frame_color,
          &s.name_color, &s.time_color, &s.baud_color, &s.new_color,
          &s.background_color, &s.credit_line_color}) {
      *text = Text();
    }
    const std::optional<int16_t> callers = Number();
    if (!callers) return std::nullopt;
    const std::optional<int16_t> header = Number();
    if (!header) return std::nullopt;
    s.number_of_callers = *callers;
    s.header_number = *header;
    return s;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const quolvarn::fuzzing::FuzzDir dir;
  const std::string path = dir.Write("QUOLVARN.CFG", data, size);

  quolvarn::HeadlessDisplay display;
  quolvarn::ScriptedKeys keys;
  quolvarn::VirtualClock clock;
  quolvarn::Console console(display, keys, clock);
  quolvarn::StringErrorOutput errors;
  quolvarn::Diagnostics diagnostics(errors, {});
  Settings settings;
  std::optional<quolvarn::ProgramExit> exit;
  try {
    if (quolvarn::LoadSettings(console, diagnostics, settings, path) ==
        quolvarn::SettingsLoad::kNotFound) {
      __builtin_trap();  // the file was just written
    }
  } catch (const quolvarn::ProgramExit& e) {
    exit = e;
  }

  const std::optional<Settings> expected = Model{data, size}.Load();
  if (expected.has_value()) {
    if (exit.has_value() || !(settings == *expected)) __builtin_trap();
  } else {
    if (!exit.has_value() || exit->code != 106) __builtin_trap();
  }
  return 0;
}
