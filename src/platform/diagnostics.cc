/*
 * Builds the lines that tell an operator what failed and why, and decides when they reach the
 * error output. A failure's errno and DOS number become a line through CannotLine, with a remedy
 * added when permission was refused; StopWithReport throws both as a ProgramExit, and WriteRunEnd
 * prints them at the end of the run. Lines pass through Emit, which holds them back while the
 * screen occupies the error terminal, so they appear only once Flush is called. File names go
 * through Quoted, which keeps control bytes and broken UTF-8 from reaching the terminal raw.
 */
#include "platform/diagnostics.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "platform/files.h"

namespace quolvarn {
namespace {

// The length of the UTF-8 sequence that starts `text`, 0 when it is not a
// valid one: the character decoded as the keys and pictures are, then held
// to its shortest form, outside the surrogates and at most U+10FFFF.
size_t Utf8SequenceLength(std::string_view text) {
  // The first byte is read unchecked, so the text must not be empty; Quoted calls this only while
  // bytes remain.
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return 1;
  Utf8Decoder decoder;
  if (!decoder.Begin(lead)) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    switch (decoder.Continue(static_cast<uint8_t>(text[i]))) {
      case Utf8Decoder::Step::kMore:
        continue;
      case Utf8Decoder::Step::kCut:
        return 0;
      case Utf8Decoder::Step::kComplete: {
        const char32_t c = decoder.character();
        const size_t length = i + 1;
        // The least character that needs this many bytes. E0 80 AF would decode to 0x2F, which is
        // under 0x800 for three bytes, so such an overlong form counts as invalid.
        const char32_t least = length == 2   ? 0x80
                               : length == 3 ? 0x800
                                             : 0x10000;
        const bool valid =
            c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        return valid ? length : 0;
      }
    }
  }
  return 0;  // cut short by the end of the text
}

std::string DosMeaning(int dos_error) {
  switch (dos_error) {
    case dos::kFileNotFound:
      return "file not found";
    case dos::kPathNotFound:
      return "path not found";
    case dos::kTooManyOpenFiles:
      return "too many open files";
    case dos::kAccessDenied:
      return "access denied";
    case dos::kReadShort:
      return "the file ends before the record";
    case dos::kDiskFull:
      return "the disk is full";
    case dos::kFileNotOpen:
      return "the file is not open";
    case dos::kInvalidNumber:
      return "not a number";
    default:
      return "error " + std::to_string(dos_error);
  }
}

// This user's name from the system's list of users, read directly: the
// name service of the C library is not there in a static build.
std::string UserName() { return UserNameOf(geteuid()); }

}  // namespace

std::string UserNameOf(uid_t uid) {
  const std::string id = std::to_string(uid);
  if (FILE* users = std::fopen("/etc/passwd", "re")) {
    char* line = nullptr;
    size_t room = 0;
    std::string name;
    // The loop ends at the first entry that yields a name; getline reuses and grows the one
    // buffer, which is why it is freed once, after the loop.
    while (name.empty() && getline(&line, &room, users) > 0) {
      // name:password:uid:...
      const std::string_view entry(line);
      const size_t first = entry.find(':');
      const size_t second = entry.find(':', first + 1);
      const size_t third = entry.find(':', second + 1);
      if (third != std::string_view::npos &&
          entry.substr(second + 1, third - second - 1) == id) {
        name = entry.substr(0, first);
      }
    }
    free(line);
    std::fclose(users);
    if (!name.empty()) return Quoted(name);
  }
  return "with id " + id;
}

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A bare name lies in the current directory, so that is the folder to report; "." stands in when
  // its path cannot be had.
  if (slash == std::string::npos) {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : ".";
  }
  // For "/x" the slash is at 0 and cutting there would leave an empty string, so the root is named
  // outright.
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // No progress counts as failure; trying again could loop forever.
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Held bytes keep their order and stay in memory until Flush.
void Diagnostics::Emit(std::string_view bytes) {
  if (setup_.screen_on_error_terminal) {
    held_.append(bytes);
  } else {
    output_.Write(bytes);
  }
}

void Diagnostics::Report(std::string_view fact) {
  std::string line;
  line.reserve(kPrefix.size() + fact.size() + 1);
  line.append(kPrefix).append(fact).push_back('\n');
  Emit(line);
}

// Text the operator can already see on the screen is dropped when that screen is the error
// terminal, and reported otherwise.
void Diagnostics::Repeat(std::string_view screen_text) {
  if (!setup_.screen_on_error_terminal) Report(screen_text);
}

void Diagnostics::Echo(std::string_view bytes) { Emit(bytes); }

void Diagnostics::Flush() {
  if (held_.empty()) return;
  output_.Write(held_);
  held_.clear();
}

std::string Quoted(std::string_view bytes) {
  std::string quoted = "\"";
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    const auto first = static_cast<unsigned char>(bytes[0]);
    // A bad byte is escaped alone and decoding resumes at the very next one, so a broken sequence
    // costs no valid text after it. The bytes 61 0A FF come out as a\x0A\xFF between the quotes.
    if (length == 0 || first < 0x20 || first == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", first);
      quoted += escaped;
      bytes.remove_prefix(1);
    } else {
      quoted.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  quoted += '"';
  return quoted;
}

std::string SystemReason(int error_number, int dos_error) {
  // Without an errno the DOS number is the only clue. With EACCES and 5 the result is the system's
  // text followed by "(error 5)".
  if (error_number == 0) return DosMeaning(dos_error);
  // The number is the one the stop prints and exits with, not the errno:
  // an operator reads them side by side.
  return std::string(std::strerror(error_number)) + " (error " +
         std::to_string(dos_error) + ")";
}

std::string CannotLine(std::string_view what, std::string_view path,
                       int error_number, int dos_error) {
  std::string line = "cannot ";
  line.append(what).append(" ").append(Quoted(path)).append(": ");
  line += SystemReason(error_number, dos_error);
  return line;
}

std::string WriteAccessRemedy(const std::string& path, int error_number) {
  if (error_number != EACCES && error_number != EPERM) return {};
  struct stat st;
  // The file is blamed only if it exists, is no folder and refuses writing. Otherwise, as with a
  // file not yet made, the folder is what needs the permission.
  const bool file_refused = stat(path.c_str(), &st) == 0 &&
                            !S_ISDIR(st.st_mode) &&
                            access(path.c_str(), W_OK) != 0;
  return "the user " + UserName() +
         (file_refused
              ? " may not write the file " + Quoted(path)
              : " may not write to the folder " + Quoted(FolderOf(path))) +
         ": give that user write permission on it (chmod, chown) or run "
         "quolvarn as its owner";
}

std::vector<std::string> WriteFailureReport(std::string_view what,
                                            const std::string& path,
                                            int error_number, int dos_error) {
  std::vector<std::string> report = {
      CannotLine(what, path, error_number, dos_error)};
  if (std::string remedy = WriteAccessRemedy(path, error_number);
      !remedy.empty()) {
    report.push_back(std::move(remedy));
  }
  return report;
}

// Never returns: both paths throw. A break carries neither message nor report, so the run ends
// without a line about it.
void StopWithReport(int result, std::vector<std::string> report,
                    SourceSite site) {
  if (result == dos::kBreak) throw ProgramExit{dos::kBreak, {}};
  throw ProgramExit{result,
                    RuntimeErrorMessage(result, site.file_name(),
                                        static_cast<int>(site.line())),
                    std::move(report)};
}

void WriteRunEnd(const ProgramExit& exit, Diagnostics& diagnostics) {
  WriteFully(STDOUT_FILENO, exit.message);
  for (const std::string& fact : exit.report) diagnostics.Report(fact);
  // Must come after the reports, since Report may only have added them to the held bytes.
  diagnostics.Flush();
}

}  // namespace quolvarn
