#include "config/settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/program_exit.h"

namespace quolvarn {
namespace {

constexpr int kCtrlZ = 26;
constexpr int kCr = 13;
constexpr int kLf = 10;
constexpr int kBlank = 32;
constexpr size_t kMaxTextLength = 255;
// A number is taken from at most this many bytes; whatever follows them on
// the line is dropped with the rest of the line.
constexpr size_t kMaxNumberLength = 32;
constexpr int64_t kInt32Limit = int64_t{1} << 31;  // magnitude of INT32_MIN

// The readable text of the configuration file: its bytes up to the first
// Ctrl-Z or the end of the file, whichever comes first. A Ctrl-Z is never
// consumed, so everything after it reads as the end of the file.
class ConfigReader {
 public:
  ConfigReader(Console& console, TextFile& file)
      : console_(console), file_(file) {}

  // The next byte, or -1 at the end of the readable text. A file without
  // end is read until Ctrl-Break.
  int Peek() {
    int byte = -1;
    CheckIo(file_.PeekByte(byte), console_);
    return byte == kCtrlZ ? -1 : byte;
  }
  void Advance() {
    int byte = -1;
    CheckIo(file_.ReadByte(byte), console_);
  }

  // Passes over the rest of the line: everything up to and including the
  // next CR, and one LF directly behind it. An LF alone is no line end.
  void SkipToNextLine() {
    int byte = Peek();
    while (byte >= 0 && byte != kCr) {
      Advance();
      byte = Peek();
    }
    if (byte != kCr) return;
    Advance();
    if (Peek() == kLf) Advance();
  }

  // One text line: the bytes up to the next CR, of which the first 255 are
  // kept.
  std::string ReadTextLine() {
    std::string value;
    for (int byte = Peek(); byte >= 0 && byte != kCr; byte = Peek()) {
      if (value.size() < kMaxTextLength) value += static_cast<char>(byte);
      Advance();
    }
    SkipToNextLine();
    return value;
  }

  // The next number, searched for across line ends: 0 when the readable
  // text ends first. Anything but a number is the failure stop 106. Only the
  // low 16 bits of the value are kept.
  int16_t ReadNumber() {
    int byte = Peek();
    while (byte >= 0 && byte <= kBlank) {
      Advance();
      byte = Peek();
    }
    if (byte < 0) return 0;
    std::string run;
    while (byte > kBlank && run.size() < kMaxNumberLength) {
      run += static_cast<char>(byte);
      Advance();
      byte = Peek();
    }
    const std::optional<int32_t> value = ParseNumber(run);
    CheckIo(value.has_value() ? dos::kOk : dos::kInvalidNumber);
    SkipToNextLine();
    return static_cast<int16_t>(static_cast<uint16_t>(*value));
  }

 private:
  // An optional sign, then decimal digits or "$" and hexadecimal digits;
  // the signed value must fit in 32 bits.
  static std::optional<int32_t> ParseNumber(std::string_view run) {
    bool negative = false;
    if (!run.empty() && (run.front() == '+' || run.front() == '-')) {
      negative = run.front() == '-';
      run.remove_prefix(1);
    }
    int base = 10;
    if (!run.empty() && run.front() == '$') {
      base = 16;
      run.remove_prefix(1);
    }
    if (run.empty()) return std::nullopt;
    int64_t magnitude = 0;
    for (const char c : run) {
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (base == 16 && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else if (base == 16 && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else {
        return std::nullopt;
      }
      magnitude = magnitude * base + digit;
      if (magnitude > kInt32Limit) return std::nullopt;
    }
    if (!negative && magnitude == kInt32Limit) return std::nullopt;
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
  }

  Console& console_;
  TextFile& file_;
};

}  // namespace

void LoadSettings(Console& console, Settings& settings,
                  const std::string& path) {
  TextFile file;
  // The one open that is not a failure stop: a board without its
  // configuration gets a short message and exit code 0.
  // A FIFO waits for its writer until Ctrl-Break.
  const int opened = file.OpenRead(path);
  if (opened == dos::kBreak) CheckIo(opened, console);
  if (opened != dos::kOk) {
    console.SetTextColor(12);
    console.WriteLine("QUOLVARN.CFG NOT Found!");
    console.SetTextColor(28);
    console.WriteLine("PROGRAM ABORTING!");
    console.WriteLine("Run QUOLVARN ? for a list of options.");
    EndProgram(0);
  }
  ConfigReader reader(console, file);
  for (std::string* text :
       {&settings.data_directory, &settings.screen_name, &settings.header_color,
        &settings.frame_color, &settings.name_color, &settings.time_color,
        &settings.baud_color, &settings.new_color, &settings.background_color,
        &settings.credit_line_color}) {
    *text = reader.ReadTextLine();
  }
  settings.number_of_callers = reader.ReadNumber();
  settings.header_number = reader.ReadNumber();
  // Nothing after the twelfth line is read.
  CheckIo(file.Close());
}

}  // namespace quolvarn
