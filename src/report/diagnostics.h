// What the operator is told on standard error, in the way of Linux tools:
// "quolvarn: " and one fact per line, texts from the board's files shown as
// UTF-8 with every other byte as \xNN. A Diagnostics goes through the run
// beside the Console; a failure stop (failure_stop.h) carries its account to
// main, which writes it once the terminal has its modes back.
#ifndef QUOLVARN_REPORT_DIAGNOSTICS_H_
#define QUOLVARN_REPORT_DIAGNOSTICS_H_

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/fd_io.h"
#include "base/program_exit.h"
#include "files/dos_error.h"
#include "files/file_status.h"
#include "files/user_name.h"
#include "text/quoting.h"

namespace quolvarn {

// Where the operator's lines go: standard error, or a string in tests.
class ErrorOutput {
 public:
  virtual ~ErrorOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
};

class FdErrorOutput final : public ErrorOutput {
 public:
  explicit FdErrorOutput(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override { WriteFully(fd_, bytes); }

 private:
  int fd_;
};

class StringErrorOutput final : public ErrorOutput {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// How the run's screen and keys stand to standard error.
struct DiagnosticsSetup {
  // The screen is drawn on the terminal that standard error points to:
  // lines that only repeat the screen are left out, and the others wait
  // until the terminal is restored, so that they do not land in the picture.
  bool screen_on_error_terminal = false;
  // Keys come from a terminal that shows no screen: the configuration form
  // prompts each field on standard error and echoes the keys it takes.
  bool prompt_form = false;
};

class Diagnostics {
 public:
  // Each line starts with the program's name: "quolvarn: ",
  // "quolvarn-view: ", "quolvarn-mklog: ".
  Diagnostics(ErrorOutput& output, DiagnosticsSetup setup,
              std::string_view program = "quolvarn")
      : output_(output), setup_(setup), prefix_(std::string(program) + ": ") {}
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;

  // A fact the operator needs wherever the screen is: what failed, a path,
  // the system's reason, a remedy, a warning.
  void Report(std::string_view fact);
  // A line of what the screen shows, for when nobody sees it there.
  void Repeat(std::string_view screen_text);
  // Bytes as they stand, without the prefix: the form's prompts and echo.
  void Echo(std::string_view bytes);
  // From now until Flush, every line is held: for a screen drawn on the
  // terminal that standard error points to, from its first picture.
  void HoldUntilFlush() { holding_ = true; }
  // The way out: the lines held while the screen was drawn go out now.
  void Flush();

  bool prompts_form() const { return setup_.prompt_form; }

 private:
  void Emit(std::string_view bytes);

  ErrorOutput& output_;
  DiagnosticsSetup setup_;
  std::string prefix_;
  std::string held_;
  bool holding_ = false;
};

// The system's reason with the DOS error number of the stop: "Permission
// denied (error 5)" for an errno, else the meaning of the DOS number.
std::string SystemReason(int error_number, DosError dos_error);

// `cannot <what> "<path>": <reason>` for the file of `status` (NameOf).
std::string CannotLine(std::string_view what, const FileStatus& status);

// When a file or a folder refused this user (EACCES, EPERM): who may not
// write what, and what to do (among others, run `program` as its owner);
// empty for any other error.
std::string WriteAccessRemedy(const std::string& path, int error_number,
                              std::string_view program = "quolvarn");
// The same for a file that this user may not read, or a folder on its way
// that this user may not enter.
std::string ReadAccessRemedy(const std::string& path, int error_number,
                             std::string_view program = "quolvarn");

// The end of a run: the stop's line on standard output, its report through
// `diagnostics`, then whatever was held.
void WriteRunEnd(const ProgramExit& exit, Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_REPORT_DIAGNOSTICS_H_
