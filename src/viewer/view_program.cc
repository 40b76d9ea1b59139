#include "viewer/view_program.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "base/fd_io.h"
#include "config/board_user.h"
#include "terminal/terminal.h"
#include "viewer/board_files.h"
#include "viewer/callers_output.h"
#include "viewer/output_destination.h"
#include "viewer/page_output.h"
#include "viewer/picture_output.h"
#include "viewer/png_picture.h"
#include "viewer/preview.h"
#include "viewer/shown_file.h"
#include "viewer/terminal_view.h"
#include "viewer/text_output.h"
#include "viewer/view_command_line.h"

namespace quolvarn {
namespace {

constexpr int kExitTrouble = 1;
constexpr int kExitUsage = 2;

ProgramExit EndWith(bool all_done) { return {all_done ? 0 : kExitTrouble, {}}; }

// The files read from disk, which -o never writes.
std::vector<std::string> NamesRead(const ReadFiles& read) {
  std::vector<std::string> names;
  if (!read.from_disk) return names;
  for (const ShownFile& file : read.files) names.push_back(file.name);
  return names;
}

// Standard output is a terminal, and the output goes there.
bool WritesToTerminal(const ViewOptions& options) {
  return options.output_file.empty() && isatty(STDOUT_FILENO) == 1;
}

// The logs are read as they are listed, so -o is guarded against all of
// them first.
ProgramExit ShowCallers(const ViewOptions& options, const BoardFiles& logs,
                        Diagnostics& diagnostics) {
  OutputDestination destination;
  if (!destination.Open(options.output_file, diagnostics, logs.names)) {
    return EndWith(false);
  }
  const CallersListed listed = WriteCallersOutput(
      logs.names, logs.advice,
      {.list = options.list, .to_terminal = WritesToTerminal(options)},
      destination.sink(), diagnostics);
  const bool written = destination.Finish(diagnostics);
  return EndWith(listed.all_read && listed.all_listed && written);
}

// The bulletins as text, a page or a picture, each from a console of its
// own with no pause waited for.
ProgramExit WriteBulletins(const ViewOptions& options, const ReadFiles& read,
                           Diagnostics& diagnostics) {
  const std::vector<ShownFile>& bulletins = read.files;
  OutputDestination destination;
  if (!destination.Open(options.output_file, diagnostics, NamesRead(read))) {
    return EndWith(false);
  }
  bool made = true;
  switch (options.output) {
    case ViewOutput::kHtml:
      WritePageOutput(bulletins, destination.sink(), diagnostics);
      break;
    case ViewOutput::kPng:
      made = WritePictureOutput(bulletins, destination, diagnostics);
      break;
    case ViewOutput::kAutomatic:
    case ViewOutput::kPlain:
    case ViewOutput::kAnsi:
      WriteTextOutput(bulletins,
                      {.ansi = options.output == ViewOutput::kAnsi,
                       .encoding = options.cp437 ? TextEncoding::kCp437
                                                 : TextEncoding::kUtf8,
                       .to_terminal = WritesToTerminal(options)},
                      destination.sink(), diagnostics);
      break;
  }
  const bool written = destination.Finish(diagnostics);
  return EndWith(made && written);
}

// How the run ends when some files could not be read: as the showing ended,
// but never with 0.
ProgramExit AfterReading(const ReadFiles& read, ProgramExit end) {
  if (end.code == 0 && !read.all_read) end.code = kExitTrouble;
  return end;
}

// The bulletins on the terminal when the output is left to the program and
// a terminal can show them; else written out. `stdin_read`: one of them was
// standard input, which then gives no keys.
ProgramExit ShowBulletins(const ViewOptions& options, const ReadFiles& read,
                          bool stdin_read, Diagnostics& diagnostics) {
  // Nothing to show: the terminal is left as it is, no file is made.
  if (read.files.empty()) return EndWith(read.all_read);
  if (options.output == ViewOutput::kAutomatic && WritesToTerminal(options)) {
    // The terminal's modes are the platform's: given back when it goes,
    // before the end is told.
    Platform platform = OpenPlatform();
    if (platform.display->IsVisible()) {
      const bool waits =
          !options.no_pause && !stdin_read && isatty(STDIN_FILENO) == 1;
      return AfterReading(
          read, ShowOnTerminal(platform, read.files, waits, diagnostics));
    }
  }
  return AfterReading(read, WriteBulletins(options, read, diagnostics));
}

ProgramExit RunView(const ViewOptions& options, Diagnostics& diagnostics) {
  if (options.output == ViewOutput::kPng) {
    if (options.output_file.empty() && isatty(STDOUT_FILENO) == 1) {
      diagnostics.Report(
          "--png writes a picture, which a terminal cannot show: redirect "
          "standard output to a file, or name one with -o NAME");
      return {kExitUsage, {}};
    }
    if (const std::string problem = PngWriterProblem(); !problem.empty()) {
      diagnostics.Report("no PNG picture: " + problem);
      return EndWith(false);
    }
  }
  if (options.preview) {
    std::optional<std::vector<ShownFile>> bulletins =
        PreviewBulletins(diagnostics);
    if (!bulletins.has_value()) return EndWith(false);
    return ShowBulletins(options, {.files = std::move(*bulletins)},
                         /*stdin_read=*/false, diagnostics);
  }
  BoardFiles board{options.files, {}};
  if (board.names.empty()) {
    // The files the board's settings name are read as quolvarn reads them:
    // root in the board user's folder is that user first, so that the
    // settings reach nothing that user could not (and -o makes nothing of
    // root's readable to that user).
    if (const std::string failure = BecomeTheBoardsUser(); !failure.empty()) {
      diagnostics.Report(failure);
      return EndWith(false);
    }
    std::optional<BoardFiles> found =
        FindBoardFiles(options.callers, diagnostics);
    if (!found.has_value()) return EndWith(false);
    board = std::move(*found);
  }
  if (options.callers) return ShowCallers(options, board, diagnostics);
  bool stdin_read = false;
  for (const std::string& name : board.names) stdin_read |= name == "-";
  const ReadFiles read = ReadShownFiles(board.names, true, diagnostics);
  if (!read.all_read) {
    for (const std::string& line : board.advice) diagnostics.Report(line);
  }
  return ShowBulletins(options, read, stdin_read, diagnostics);
}

}  // namespace

ProgramExit RunViewProgram(const std::vector<std::string>& args,
                           Diagnostics& diagnostics) {
  const ViewCommandLine command_line = ParseViewCommandLine(args);
  if (!command_line.error.empty()) {
    diagnostics.Report(command_line.error);
    return {kExitUsage, {}};
  }
  if (command_line.options.help) {
    WriteFully(STDOUT_FILENO, ViewUsage());
    return {};
  }
  if (command_line.options.version) {
    WriteFully(STDOUT_FILENO, "quolvarn-view " QUOLVARN_VERSION "\n");
    return {};
  }
  return RunView(command_line.options, diagnostics);
}

}  // namespace quolvarn
