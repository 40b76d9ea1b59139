#include "config/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "files/files.h"
#include "files/path_folder.h"
#include "report/failure_stop.h"

namespace quolvarn {
namespace {

constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kBlank = 32;
constexpr size_t kMaxTextLength = 255;
// A number is taken from at most this many bytes; whatever follows them on
// the line is dropped with the rest of the line.
constexpr size_t kMaxNumberLength = 32;
constexpr int64_t kInt32Limit = int64_t{1} << 31;  // magnitude of INT32_MIN
constexpr int kTextFields = 10;
constexpr int kFields = 12;

std::string* TextField(Settings& settings, int field) {
  static constexpr std::string Settings::*kTexts[kTextFields] = {
      &Settings::data_directory,   &Settings::screen_name,
      &Settings::header_color,     &Settings::frame_color,
      &Settings::name_color,       &Settings::time_color,
      &Settings::baud_color,       &Settings::new_color,
      &Settings::background_color, &Settings::credit_line_color};
  return &(settings.*kTexts[field]);
}

constexpr std::string_view NumberFieldName(int field) {
  return field == kTextFields ? "Number of Callers" : "Header Number";
}

// An optional sign, then decimal digits or "$" and hexadecimal digits;
// the signed value must fit in 32 bits.
std::optional<int32_t> ParseNumber(std::string_view run) {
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

}  // namespace

bool SettingsParser::Take(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size() && !done_;) {
    if (step_ == Step::kText) {
      i = TakeText(bytes, i);
      if (i == bytes.size()) break;
    }
    const auto byte = static_cast<uint8_t>(bytes[i]);
    // A Ctrl-Z is never taken: everything from it reads as the end.
    if (byte == kCtrlZ) {
      End();
      return false;
    }
    if (TakeByte(byte)) ++i;
  }
  return !done_;
}

// A text line's bytes up to its CR (or a Ctrl-Z) at once, as TakeByte
// would take them one by one; gives where the run ended.
size_t SettingsParser::TakeText(std::string_view bytes, size_t from) {
  size_t end = from;
  while (end < bytes.size() && static_cast<uint8_t>(bytes[end]) != kCr &&
         static_cast<uint8_t>(bytes[end]) != kCtrlZ) {
    // No CR within the run: an LF counts a line unless the byte before the
    // run was a CR.
    if (static_cast<uint8_t>(bytes[end]) == kLf &&
        (end > from || previous_ != kCr)) {
      ++line_;
    }
    ++end;
  }
  if (end == from) return end;
  std::string* text = TextField(parsed_.settings, field_);
  if (text->size() < kMaxTextLength) {
    text->append(bytes.data() + from,
                 std::min(end - from, kMaxTextLength - text->size()));
  }
  previous_ = static_cast<uint8_t>(bytes[end - 1]);
  return end;
}

void SettingsParser::Consume(uint8_t byte) {
  // Lines as an editor counts them, for the operator: CR LF, CR alone and
  // LF alone each end one.
  if (byte == kCr || (byte == kLf && previous_ != kCr)) ++line_;
  previous_ = byte;
}

void SettingsParser::NextField() {
  ++field_;
  if (field_ == kFields) {
    done_ = true;
    return;
  }
  if (field_ >= kTextFields) {
    step_ = Step::kNumberBlanks;
    field_line_ = line_;
  } else {
    step_ = Step::kText;
  }
}

bool SettingsParser::TakeByte(uint8_t byte) {
  switch (step_) {
    case Step::kText:
      if (byte == kCr) {
        step_ = Step::kAfterCr;
      } else if (std::string* text = TextField(parsed_.settings, field_);
                 text->size() < kMaxTextLength) {
        *text += static_cast<char>(byte);
      }
      break;
    case Step::kAfterCr:
      // One LF directly behind the CR belongs to the line end.
      NextField();
      if (byte != kLf) return false;
      break;
    case Step::kNumberBlanks:
      if (byte > kBlank) {
        step_ = Step::kNumberRun;
        return false;
      }
      break;
    case Step::kNumberRun:
      if (byte <= kBlank || run_.size() >= kMaxNumberLength) {
        EndNumber();
        return false;
      }
      run_ += static_cast<char>(byte);
      break;
    case Step::kRestOfLine:
      if (byte == kCr) step_ = Step::kAfterCr;
      break;
  }
  Consume(byte);
  return true;
}

void SettingsParser::EndNumber() {
  const std::optional<int32_t> value = ParseNumber(run_);
  if (!value.has_value()) {
    parsed_.failure =
        SettingsFailure{NumberFieldName(field_), field_line_, line_, run_};
    done_ = true;
    return;
  }
  const auto kept = static_cast<int16_t>(static_cast<uint16_t>(*value));
  if (field_ == kTextFields) {
    parsed_.settings.number_of_callers = kept;
  } else {
    parsed_.settings.header_number = kept;
  }
  run_.clear();
  step_ = Step::kRestOfLine;
}

void SettingsParser::End() {
  // A number the text ends in is taken as it stands; a field the text
  // does not reach stays empty or 0.
  if (!done_ && step_ == Step::kNumberRun) EndNumber();
  done_ = true;
}

ParsedSettings SettingsParser::Finish() {
  End();
  const bool begun = previous_ >= 0 && previous_ != kCr && previous_ != kLf;
  parsed_.lines = line_ - 1 + (begun ? 1 : 0);
  return std::move(parsed_);
}

ParsedSettings ParseSettings(std::string_view bytes) {
  SettingsParser parser;
  parser.Take(bytes);
  return parser.Finish();
}

std::vector<std::string> SettingsFailureReport(const SettingsFailure& failure,
                                               std::string_view path) {
  std::vector<std::string> report;
  report.push_back("cannot read " + std::string(failure.field) + " from " +
                   Quoted(path) + ": line " + std::to_string(failure.line) +
                   " holds " + Quoted(failure.text) +
                   ", which is not a number");
  if (failure.line != failure.field_line) {
    report.push_back(
        std::string(failure.field) + " belongs on line " +
        std::to_string(failure.field_line) +
        ", which is empty: a number is looked for across empty lines");
  }
  report.push_back(
      "a number is decimal digits, or $ and hexadecimal digits, with an "
      "optional + or - in front");
  return report;
}

namespace {

// A board without its configuration: the message on the screen, and for
// the operator why the file could not be opened and, when it is not there,
// where it was looked for and how to make one. A file that is there but
// was refused (a link not followed, no read permission) keeps the same
// screen and exit code; only standard error tells the difference.
void ConfigurationNotFound(Console& console, Diagnostics& diagnostics,
                           const TextFile& file, DosError result) {
  console.SetTextColor(12);
  console.WriteLine("QUOLVARN.CFG NOT Found!");
  console.SetTextColor(28);
  console.WriteLine("PROGRAM ABORTING!");
  console.WriteLine("Run QUOLVARN ? for a list of options.");
  diagnostics.Repeat("QUOLVARN.CFG NOT Found! PROGRAM ABORTING!");
  // The run ends with exit code 0: the reason goes without an error number.
  diagnostics.Report(
      "cannot open the configuration file " + Quoted(file.path()) + ": " +
      (file.last_errno() != 0 ? std::string(std::strerror(file.last_errno()))
       : result == dos::kFileNotFound || result == dos::kPathNotFound
           ? std::string("not found")
           : SystemReason(0, result)) +
      ": no bulletin is made (exit code 0)");
  for (const std::string& notice : file.notices()) diagnostics.Report(notice);
  if (result != dos::kFileNotFound && result != dos::kPathNotFound) {
    if (std::string remedy = ReadAccessRemedy(file.path(), file.last_errno());
        !remedy.empty()) {
      diagnostics.Report(remedy);
    }
    diagnostics.Repeat("run quolvarn '?' for a list of options");
    return;
  }
  const std::string folder = FolderOf(file.path());
  diagnostics.Report("QUOLVARN.CFG is looked for in the current folder, " +
                     Quoted(folder) +
                     ": cd into the board's folder first (cron starts in the "
                     "home folder), or make the file there with quolvarn "
                     "MAKECFG");
  diagnostics.Repeat("run quolvarn '?' for a list of options");
}

// A refusal of the file itself, not of a link that leads to it: what it
// is (a device, a FIFO) is no configuration.
bool RefusedForItsKind(const TextFile& file) {
  struct stat st;
  return file.status().error == dos::kAccessDenied &&
         file.status().system_error == 0 &&
         lstat(file.path().c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
         !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

SettingsLoad LoadSettings(Console& console, Diagnostics& diagnostics,
                          Settings& settings, const std::string& path,
                          int* line_count) {
  TextFile file;
  // The one open that is not a failure stop: a board without its
  // configuration gets a short message and exit code 0. A device or FIFO
  // is no configuration: refused at once (5), as the file layer says.
  const DosError opened =
      file.OpenRead(path, {.regular_only = true, .roots_own_for_root = true});
  if (opened == dos::kBreak) StopWithReport(opened, {}, &console);
  if (opened != dos::kOk && RefusedForItsKind(file)) {
    StopOnFile(opened, Reading("open", "the configuration file"), file,
               {"quolvarn MAKECFG writes QUOLVARN.CFG as a regular file"},
               &console);
  }
  if (opened != dos::kOk) {
    ConfigurationNotFound(console, diagnostics, file, opened);
    return SettingsLoad::kNotFound;
  }
  // As far as the read ahead reaches the twelfth line and no further, and
  // never beyond the file layer's limit.
  constexpr FileTask kReading = Reading("read", "the configuration file");
  SettingsParser parser;
  for (;;) {
    std::string_view bytes;
    CheckIo(file.ReadBuffered(bytes), console, kReading, file);
    if (bytes.empty() || !parser.Take(bytes)) break;
  }
  ParsedSettings parsed = parser.Finish();
  settings = std::move(parsed.settings);
  if (line_count != nullptr) *line_count = parsed.lines;
  if (parsed.failure.has_value()) {
    StopWithReport(dos::kInvalidNumber,
                   SettingsFailureReport(*parsed.failure, file.path()));
  }
  CheckIo(file.Close(), Reading("close", "the configuration file"), file);
  return SettingsLoad::kLoaded;
}

}  // namespace quolvarn
