#include "config/settings.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "files/path_folder.h"
#include "report/failure_stop.h"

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
    CheckIo(file_.PeekByte(byte), console_, kReading, file_);
    return byte == kCtrlZ ? -1 : byte;
  }
  void Advance() {
    int byte = -1;
    CheckIo(file_.ReadByte(byte), console_, kReading, file_);
    // Lines as an editor counts them, for the operator: CR LF, CR alone
    // and LF alone each end one.
    if (byte == kCr || (byte == kLf && previous_ != kCr)) ++line_;
    previous_ = byte;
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
  // text ends first. Anything but a number is the failure stop 106, told as
  // `field`'s. Only the low 16 bits of the value are kept.
  int16_t ReadNumber(std::string_view field) {
    const int first_line = line_;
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
    if (!value.has_value()) {
      StopWithReport(dos::kInvalidNumber,
                     NumberReport(field, first_line, line_, run));
    }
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

  std::vector<std::string> NumberReport(std::string_view field, int first_line,
                                        int line, std::string_view run) const {
    std::vector<std::string> report;
    report.push_back("cannot read " + std::string(field) + " from " +
                     Quoted(file_.path()) + ": line " + std::to_string(line) +
                     " holds " + Quoted(run) + ", which is not a number");
    if (line != first_line) {
      report.push_back(
          std::string(field) + " belongs on line " +
          std::to_string(first_line) +
          ", which is empty: a number is looked for across empty lines");
    }
    report.push_back(
        "a number is decimal digits, or $ and hexadecimal digits, with an "
        "optional + or - in front");
    return report;
  }

  static constexpr FileTask kReading =
      Reading("read", "the configuration file");
  Console& console_;
  TextFile& file_;
  int line_ = 1;  // the line of the next byte
  int previous_ = -1;
};

// A board without its configuration: the message on the screen, and for
// the operator where the file was looked for and how to make one.
void ConfigurationNotFound(Console& console, Diagnostics& diagnostics,
                           const TextFile& file, DosError result) {
  console.SetTextColor(12);
  console.WriteLine("QUOLVARN.CFG NOT Found!");
  console.SetTextColor(28);
  console.WriteLine("PROGRAM ABORTING!");
  console.WriteLine("Run QUOLVARN ? for a list of options.");
  diagnostics.Repeat("QUOLVARN.CFG NOT Found! PROGRAM ABORTING!");
  diagnostics.Report(CannotLine("open the configuration file", file.path(),
                                file.last_errno(), result));
  const std::string folder = FolderOf(file.path());
  diagnostics.Report("QUOLVARN.CFG is looked for in the current folder, " +
                     Quoted(folder) +
                     ": cd into the board's folder first (cron starts in the "
                     "home folder), or make the file there with quolvarn "
                     "MAKECFG");
  diagnostics.Repeat("run quolvarn '?' for a list of options");
}

}  // namespace

SettingsLoad LoadSettings(Console& console, Diagnostics& diagnostics,
                          Settings& settings, const std::string& path) {
  TextFile file;
  // The one open that is not a failure stop: a board without its
  // configuration gets a short message and exit code 0.
  // A FIFO waits for its writer until Ctrl-Break.
  const DosError opened = file.OpenRead(path);
  if (opened == dos::kBreak) StopWithReport(opened, {}, &console);
  if (opened != dos::kOk) {
    ConfigurationNotFound(console, diagnostics, file, opened);
    return SettingsLoad::kNotFound;
  }
  ConfigReader reader(console, file);
  for (std::string* text :
       {&settings.data_directory, &settings.screen_name, &settings.header_color,
        &settings.frame_color, &settings.name_color, &settings.time_color,
        &settings.baud_color, &settings.new_color, &settings.background_color,
        &settings.credit_line_color}) {
    *text = reader.ReadTextLine();
  }
  settings.number_of_callers = reader.ReadNumber("Number of Callers");
  settings.header_number = reader.ReadNumber("Header Number");
  // Nothing after the twelfth line is read.
  CheckIo(file.Close(), Reading("close", "the configuration file"), file);
  return SettingsLoad::kLoaded;
}

}  // namespace quolvarn
