// quolvarn-view: shows a bulletin as the board shows it to a caller, on
// the terminal or as plain text, ANSI text, a web page or a PNG picture,
// and lists caller logs. Every way out leaves the terminal as it was found.
#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/break_flag.h"
#include "base/clock.h"
#include "base/fd_io.h"
#include "base/program_exit.h"
#include "base/random_source.h"
#include "bulletin/both_bulletins.h"
#include "bulletin/bulletin_file.h"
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
#include "viewer/output_destination.h"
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

// The line that names a bulletin where several are shown one after the
// other: "==> LASTCALL.ASC <==", in the line ends of the output (and with
// the colours reset first in ANSI text).
std::string NameLine(const std::string& name, bool ansi,
                     TextEncoding encoding) {
  std::string line = ansi ? "\x1b[0m" : "";
  line += "==> " + DisplayName(name) + " <==";
  line += encoding == TextEncoding::kCp437 ? "\r\n" : "\n";
  return line;
}

// Each log as a table or a list. A log file is listed as it is read,
// whatever its size; standard input or a FIFO is read whole first. The
// advice goes with the first log that cannot be read.
int ShowCallers(const ViewOptions& options,
                const std::vector<std::string>& files,
                const std::vector<std::string>& advice,
                OutputDestination& destination, Diagnostics& diagnostics,
                int code) {
  OutputSink& out = destination.sink();
  CallerListing listing = {.as_list = options.list,
                           .bytes = isatty(STDOUT_FILENO) == 1
                                        ? ListBytes::kForTerminal
                                        : ListBytes::kAsTheyStand};
  bool advised = false;
  for (const std::string& file : files) {
    const std::string name = ShownName(file);
    listing.heading = files.size() > 1 && !options.list ? name + ":\n" : "";
    ListedLog listed;
    std::string log;
    if (!ListCallerLogFile(file, listing, out, listed)) {
      if (const std::string reason = ReadViewInput(file, log);
          !reason.empty()) {
        diagnostics.Report(name + ": " + reason);
        code = kExitTrouble;
        if (!advised) {
          for (const std::string& line : advice) diagnostics.Report(line);
          advised = true;
        }
        continue;
      }
      out.Put(listing.heading);
      if (options.list) {
        out.Put(CallerListFile(log, listed.problems, listing.bytes));
      } else {
        out.Put(CallerTable(log));
      }
      listed.cut_off = CutOffNote(log);
    }
    for (const std::string& problem : listed.problems) {
      diagnostics.Report(name + ": " + problem);
      code = kExitTrouble;
    }
    if (!listed.read_failure.empty()) {
      diagnostics.Report(name + ": " + listed.read_failure);
      code = kExitTrouble;
    }
    if (!listed.cut_off.empty())
      diagnostics.Report(name + ": " + listed.cut_off);
  }
  if (!destination.Finish(diagnostics)) code = kExitTrouble;
  return code;
}

// The PNG picture of the screens kept, one below the other; false (said)
// when it cannot be made, and a named file then keeps what it held rather
// than take half a picture.
bool WritePictures(std::vector<ScreenPicture>& pictures,
                   OutputDestination& destination, Diagnostics& diagnostics) {
  std::vector<CellRow> rows = std::move(pictures.front().rows);
  for (size_t i = 1; i < pictures.size(); ++i) {
    rows.insert(rows.end(), pictures[i].rows.begin(), pictures[i].rows.end());
  }
  std::string error;
  if (WritePng(rows, destination.sink(), error)) return true;
  diagnostics.Report("no PNG picture: " + error);
  destination.Abandon();
  return false;
}

// Plain or ANSI text, the web page or the PNG picture: each file on a
// console of its own, with nothing drawn and no pause waited for. The
// pictures hold the whole screen at the end.
int WriteOutputs(const ViewOptions& options, const std::vector<Input>& inputs,
                 OutputDestination& destination, Diagnostics& diagnostics,
                 int code) {
  const TextEncoding encoding =
      options.cp437 ? TextEncoding::kCp437 : TextEncoding::kUtf8;
  OutputSink& out = destination.sink();
  const bool html = options.output == ViewOutput::kHtml;
  const bool picture_of_screen = html || options.output == ViewOutput::kPng;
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
    // Two and more bulletins in one text: each named before it (a page or
    // a picture names its pictures itself).
    if (inputs.size() > 1 && !picture_of_screen) {
      out.Put(
          NameLine(input.name, options.output == ViewOutput::kAnsi, encoding));
    }
    if (html) {
      WriteHtmlPicture(console, input.text, page);
      page.EndPicture(input.rip ? kRipNoteForThePage : "");
    } else if (picture_of_screen) {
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
  if (options.output == ViewOutput::kPng &&
      !WritePictures(pictures, destination, diagnostics)) {
    code = kExitTrouble;
  }
  if (!destination.Finish(diagnostics)) code = kExitTrouble;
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
        // Several in turn: each pause names the bulletin it stands in.
        if (inputs.size() > 1) {
          output.set_prompt(NamedPausePrompt(DisplayName(input.name)));
        }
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

int ShowBulletins(const ViewOptions& options, const std::vector<Input>& inputs,
                  bool stdin_read, Diagnostics& diagnostics, int code);

// The bulletins the next quolvarn run would write, made in memory by the
// run's own steps from ./QUOLVARN.CFG and the caller log; nothing is
// written. What the run would tell its operator is said as it would say
// it. False, with the reason said, when the run would make none.
bool PreviewInputs(std::vector<Input>& inputs, Diagnostics& diagnostics) {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock(/*record_sleeps=*/false);
  Console console(display, keys, clock);
  StringErrorOutput told;
  Diagnostics run_diagnostics(told, {});
  TimeSeededRandom random;
  std::vector<MadeBulletin> made;
  BulletinFile bulletin(&made);
  std::string stop;
  try {
    if (MakeBothBulletins(console, run_diagnostics, random, bulletin) ==
        BulletinsMade::kNoConfiguration) {
      stop = "it would find no QUOLVARN.CFG and make no bulletin";
    }
  } catch (const ProgramExit& exit) {
    if (exit.code == kBreakExitCode) throw;  // Ctrl-C ends the program
    for (const std::string& fact : exit.report) run_diagnostics.Report(fact);
    std::string line = exit.message;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      line.pop_back();
    }
    stop = "it would stop with exit code " + std::to_string(exit.code) +
           (line.empty() ? std::string() : ", " + Quoted(line)) +
           " on standard output";
  }
  // The run's own lines, as it writes them.
  diagnostics.Echo(told.text());
  if (!stop.empty()) {
    diagnostics.Report("no preview of the next quolvarn run: " + stop);
    return false;
  }
  for (MadeBulletin& made_bulletin : made) {
    Input input{made_bulletin.name, std::move(made_bulletin.text), false};
    if (IsRipBulletin(input.name, input.text)) {
      input.rip = true;
      input.text = WithoutRipCommands(input.text);
    }
    inputs.push_back(std::move(input));
  }
  return true;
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
  if (options.preview) {
    std::vector<Input> inputs;
    if (!PreviewInputs(inputs, diagnostics)) return kExitTrouble;
    return ShowBulletins(options, inputs, false, diagnostics, code);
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
      // Settings read as one line make no path: only their remedy is told.
      const std::string log = settings.data_directory + kCallerLogName;
      files.push_back(ReadAsOneLine(settings) ? log
                                              : BoardPath(log, diagnostics));
    } else {
      files.push_back(BoardPath(settings.screen_name + ".ASC", diagnostics));
      files.push_back(BoardPath(settings.screen_name + ".RIP", diagnostics));
    }
  }
  bool stdin_read = false;
  for (const std::string& file : files) stdin_read |= file == "-";

  if (options.callers) {
    OutputDestination destination;
    if (!destination.Open(options.output_file, diagnostics)) {
      return kExitTrouble;
    }
    return ShowCallers(options, files, advice, destination, diagnostics, code);
  }
  std::vector<Input> inputs = ReadInputs(files, true, diagnostics, code);
  if (inputs.size() < files.size()) {
    for (const std::string& line : advice) diagnostics.Report(line);
  }
  return ShowBulletins(options, inputs, stdin_read, diagnostics, code);
}

// The bulletins as the options ask: on the terminal, or as text, a page or
// a picture.
int ShowBulletins(const ViewOptions& options, const std::vector<Input>& inputs,
                  bool stdin_read, Diagnostics& diagnostics, int code) {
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
  OutputDestination destination;
  if (!destination.Open(options.output_file, diagnostics)) {
    return kExitTrouble;
  }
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
  // A reader of standard output that goes away (`| head`) ends the viewer
  // quietly, as it ends any text tool.
  InstallProgramSignals(/*closed_pipe_is_an_error=*/false);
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
