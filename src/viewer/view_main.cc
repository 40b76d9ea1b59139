// quolvarn-view: shows a bulletin as the board shows it to a caller, on
// the terminal or as plain text, ANSI text, a web page or a PNG picture,
// and lists caller logs. Every way out leaves the terminal as it was found.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/break_flag.h"
#include "base/clock.h"
#include "base/fd_io.h"
#include "base/program_exit.h"
#include "callers/caller_log.h"
#include "config/settings.h"
#include "config/settings_advice.h"
#include "console/console.h"
#include "files/files.h"
#include "files/path_resolver.h"
#include "report/diagnostics.h"
#include "report/program_end.h"
#include "terminal/terminal.h"
#include "text/quoting.h"
#include "viewer/board_display.h"
#include "viewer/caller_list.h"
#include "viewer/html_page.h"
#include "viewer/output_sink.h"
#include "viewer/pause_prompt.h"
#include "viewer/png_picture.h"
#include "viewer/screen_picture.h"
#include "viewer/text_writers.h"
#include "viewer/view_command_line.h"
#include "viewer/view_input.h"

namespace quolvarn {
namespace {

constexpr int kExitTrouble = 1;
constexpr int kExitUsage = 2;
constexpr char kRipNote[] = "the RIPscrip drawing is not shown, only the text";
constexpr char kRipNoteForThePage[] =
    "The RIPscrip drawing is not shown, only the text.";

// A file in a message: quoted as quolvarn quotes it (every byte that is not
// printable UTF-8 as \xNN), or "standard input".
std::string ShownName(const std::string& name) {
  return name == "-" ? std::string(DisplayName(name)) : Quoted(name);
}

// A file of the board's own settings, found as the program finds it (any
// capitalisation, backslashes as separators); what finding it told is said.
std::string BoardPath(const std::string& written, Diagnostics& diagnostics) {
  std::vector<std::string> notices;
  std::string path = ResolveBoardPath(written, notices);
  for (const std::string& notice : notices) diagnostics.Report(notice);
  return path;
}

struct Input {
  std::string name;
  std::string text;  // as the board shows it: RIPscrip lines left out
  bool rip = false;
};

// The settings of the board in the current directory, for what to show
// when no file is named. False (with the reason said) when there are none.
bool LoadBoardSettings(Settings& settings, Diagnostics& diagnostics) {
  const std::string path = BoardPath(kConfigFileName, diagnostics);
  std::string bytes;
  const std::string reason = ReadViewInput(path, bytes);
  if (!reason.empty()) {
    diagnostics.Report(ShownName(path) + ": " + reason +
                       " (name the files to show, or run in the board's "
                       "directory)");
    return false;
  }
  ParsedSettings parsed = ParseSettings(bytes);
  if (parsed.failure.has_value()) {
    // Told as quolvarn tells it: the field, the line and what it holds.
    for (const std::string& fact :
         SettingsFailureReport(*parsed.failure, path)) {
      diagnostics.Report(fact);
    }
    return false;
  }
  settings = std::move(parsed.settings);
  return true;
}

// Reads every file; those that cannot be read are said and left out.
std::vector<Input> ReadInputs(const std::vector<std::string>& files,
                              bool as_bulletins, Diagnostics& diagnostics,
                              int& code) {
  std::vector<Input> inputs;
  for (const std::string& file : files) {
    std::string bytes;
    const std::string reason = ReadViewInput(file, bytes);
    if (!reason.empty()) {
      diagnostics.Report(ShownName(file) + ": " + reason);
      code = kExitTrouble;
      continue;
    }
    Input input{file, std::move(bytes), false};
    if (as_bulletins && IsRipBulletin(file, input.text)) {
      input.rip = true;
      input.text = WithoutRipCommands(input.text);
    }
    inputs.push_back(std::move(input));
  }
  return inputs;
}

// Where the output goes: standard output, or the file that -o names.
struct Destination {
  int fd = STDOUT_FILENO;
  std::string name = "standard output";
};

// Opens the file that -o names, if any; false (said) when it cannot be.
bool OpenDestination(const ViewOptions& options, Destination& destination,
                     Diagnostics& diagnostics) {
  if (options.output_file.empty()) return true;
  destination.name = ShownName(options.output_file);
  destination.fd = open(options.output_file.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (destination.fd < 0) {
    diagnostics.Report(destination.name + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

// Sends the rest and closes a named file; false (said) on a failed write.
bool FinishDestination(FdSink& out, const Destination& destination,
                       Diagnostics& diagnostics) {
  bool written = out.Flush();
  int error = out.error();
  if (destination.fd != STDOUT_FILENO && close(destination.fd) != 0 &&
      written) {
    written = false;
    error = errno;
  }
  if (!written) {
    diagnostics.Report(destination.name + ": " + std::strerror(error));
  }
  return written;
}

int ShowCallers(const ViewOptions& options, std::vector<Input>& logs,
                const Destination& destination, Diagnostics& diagnostics,
                int code) {
  FdSink out(destination.fd);
  for (const Input& log : logs) {
    const std::string name = ShownName(log.name);
    if (logs.size() > 1 && !options.list) out.Put(name + ":\n");
    if (options.list) {
      std::vector<std::string> problems;
      out.Put(CallerListFile(log.text, problems));
      for (const std::string& problem : problems) {
        diagnostics.Report(name + ": " + problem);
        code = kExitTrouble;
      }
    } else {
      out.Put(CallerTable(log.text));
    }
    const std::string note = CutOffNote(log.text);
    if (!note.empty()) diagnostics.Report(name + ": " + note);
  }
  if (!FinishDestination(out, destination, diagnostics)) code = kExitTrouble;
  return code;
}

// Plain or ANSI text, the web page or the PNG picture: each file on a
// console of its own, with nothing drawn and no pause waited for. The
// pictures hold the whole screen at the end.
int WriteOutputs(const ViewOptions& options, const std::vector<Input>& inputs,
                 const Destination& destination, Diagnostics& diagnostics,
                 int code) {
  const TextEncoding encoding =
      options.cp437 ? TextEncoding::kCp437 : TextEncoding::kUtf8;
  FdSink out(destination.fd);
  const bool html = options.output == ViewOutput::kHtml;
  // The page is written as the rows are taken.
  HtmlPageWriter page(out);
  if (html) {
    std::vector<std::string> names;
    for (const Input& input : inputs) names.push_back(DisplayName(input.name));
    page.Begin(names);
  }
  std::vector<ScreenPicture> pictures;
  for (const Input& input : inputs) {
    HeadlessDisplay display;
    ScriptedKeys keys;
    VirtualClock clock(/*record_sleeps=*/false);
    Console console(display, keys, clock);
    if (html) {
      WriteHtmlPicture(console, input.text, page);
      page.EndPicture(input.rip ? kRipNoteForThePage : "");
    } else if (options.output == ViewOutput::kPng) {
      ScreenPicture& picture = pictures.emplace_back();
      picture.name = DisplayName(input.name);
      if (input.rip) picture.note = kRipNoteForThePage;
      ScreenPictureOutput kept(picture);
      ShowBoardText(console, input.text, kept);
      TakeWholeScreen(console, kept);
    } else if (options.output == ViewOutput::kAnsi) {
      AnsiTextOutput ansi(out, encoding);
      ShowBoardText(console, input.text, ansi);
      TakeRowsOnScreen(console, ansi);
    } else {
      PlainTextOutput plain(out, encoding);
      ShowBoardText(console, input.text, plain);
      TakeRowsOnScreen(console, plain);
    }
    if (input.rip) diagnostics.Report(ShownName(input.name) + ": " + kRipNote);
  }
  if (html) page.End();
  if (options.output == ViewOutput::kPng) {
    // The pictures of several files one below the other.
    std::vector<CellRow> rows = std::move(pictures.front().rows);
    for (size_t i = 1; i < pictures.size(); ++i) {
      rows.insert(rows.end(), pictures[i].rows.begin(), pictures[i].rows.end());
    }
    std::string error;
    if (!WritePng(rows, out, error)) {
      diagnostics.Report("no PNG picture: " + error);
      code = kExitTrouble;
    }
  }
  if (!FinishDestination(out, destination, diagnostics)) code = kExitTrouble;
  return code;
}

// On the terminal: one console for all files, in turn, as a caller sees
// them; the picture stays when the program ends, the shell's prompt below.
int ShowOnTerminal(Platform& platform, const ViewOptions& options,
                   const std::vector<Input>& inputs, bool waits,
                   Diagnostics& diagnostics, int code) {
  diagnostics.HoldUntilFlush();
  {
    Console console(*platform.display, *platform.keys, *platform.clock);
    TerminalBoardOutput output(waits && !options.no_pause);
    try {
      for (const Input& input : inputs) {
        const bool go_on = ShowBoardText(console, input.text, output);
        if (input.rip) {
          diagnostics.Report(ShownName(input.name) + ": " + kRipNote);
        }
        if (!go_on) break;
      }
      if (console.cursor_column() > 1) console.Write("\r\n");
    } catch (const ProgramExit& exit) {  // Ctrl-C
      code = exit.code;
    }
    console.Flush();
    platform.display->Finish();
  }
  platform.keys.reset();
  platform.display.reset();
  diagnostics.Flush();
  return code;
}

int RunView(const ViewOptions& options, Diagnostics& diagnostics) {
  int code = 0;
  if (options.output == ViewOutput::kPng && options.output_file.empty() &&
      isatty(STDOUT_FILENO)) {
    diagnostics.Report(
        "--png writes a picture, which a terminal cannot show: redirect "
        "standard output to a file, or name one with -o NAME");
    return kExitUsage;
  }
  if (options.output == ViewOutput::kPng) {
    const std::string problem = PngWriterProblem();
    if (!problem.empty()) {
      diagnostics.Report("no PNG picture: " + problem);
      return kExitTrouble;
    }
  }
  std::vector<std::string> files = options.files;
  // For files that QUOLVARN.CFG names: what to do when they are not there.
  std::vector<std::string> advice;
  if (files.empty()) {
    Settings settings;
    if (!LoadBoardSettings(settings, diagnostics)) return kExitTrouble;
    advice = options.callers ? DataDirectoryAdvice(settings)
                             : ScreenNameAdvice(settings);
    if (options.callers) {
      files.push_back(
          BoardPath(settings.data_directory + kCallerLogName, diagnostics));
    } else {
      files.push_back(BoardPath(settings.screen_name + ".ASC", diagnostics));
      files.push_back(BoardPath(settings.screen_name + ".RIP", diagnostics));
    }
  }
  bool stdin_read = false;
  for (const std::string& file : files) stdin_read |= file == "-";

  std::vector<Input> inputs =
      ReadInputs(files, !options.callers, diagnostics, code);
  if (inputs.size() < files.size()) {
    for (const std::string& line : advice) diagnostics.Report(line);
  }
  Destination destination;
  if (options.callers) {
    if (!OpenDestination(options, destination, diagnostics)) {
      return kExitTrouble;
    }
    return ShowCallers(options, inputs, destination, diagnostics, code);
  }
  // Nothing to show: the terminal is left as it is.
  if (inputs.empty()) return code;

  if (options.output == ViewOutput::kAutomatic && options.output_file.empty() &&
      isatty(STDOUT_FILENO)) {
    Platform platform = OpenPlatform();
    if (platform.display->IsVisible()) {
      // Keys come from standard input: no waiting when it is not a
      // terminal, or was the bulletin itself.
      const bool waits = !stdin_read && isatty(STDIN_FILENO);
      return ShowOnTerminal(platform, options, inputs, waits, diagnostics,
                            code);
    }
  }
  ViewOptions text_options = options;
  if (text_options.output == ViewOutput::kAutomatic) {
    text_options.output = ViewOutput::kPlain;
  }
  if (!OpenDestination(options, destination, diagnostics)) return kExitTrouble;
  // Ctrl-C while standard output waits ends the program in main.
  return WriteOutputs(text_options, inputs, destination, diagnostics, code);
}

// The command line, then what it asks for.
int RunViewProgram(const std::vector<std::string>& args,
                   Diagnostics& diagnostics) {
  const ViewCommandLine command_line = ParseViewCommandLine(args);
  if (!command_line.error.empty()) {
    diagnostics.Report(command_line.error);
    return kExitUsage;
  }
  if (command_line.options.help) {
    WriteFully(STDOUT_FILENO, ViewUsage());
    return 0;
  }
  if (command_line.options.version) {
    WriteFully(STDOUT_FILENO, "quolvarn-view " QUOLVARN_VERSION "\n");
    return 0;
  }
  return RunView(command_line.options, diagnostics);
}

}  // namespace
}  // namespace quolvarn

int main(int argc, char** argv) {
  using namespace quolvarn;
  InstallBreakHandlers();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Ctrl-C while a file was read, or anything unforeseen: the terminal has
  // its modes back by now, and the end is told.
  FdErrorOutput error_output(STDERR_FILENO);
  Diagnostics diagnostics(error_output, {}, "quolvarn-view");
  const ProgramExit end = EndOf([&] {
    return ProgramExit{RunViewProgram(args, diagnostics), {}};
  });
  WriteRunEnd(end, diagnostics);
  return end.code & 0xFF;
}
