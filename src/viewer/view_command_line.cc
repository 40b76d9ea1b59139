/*
 * Turns quolvarn-view's arguments into options, or into one line that tells the first mistake
 * found. ParseViewCommandLine goes through the arguments once, from left to right: files are
 * collected in order, switches set bools in ViewOptions or in OutputFlags, and -o also takes the
 * argument after it. Only when the arguments are all read are the options held against each other
 * and the output flags made into one ViewOutput, so the order in which switches are given does not
 * matter.
 */
#include "viewer/view_command_line.h"

#include <string_view>
#include <utility>

#include "text/quoting.h"

namespace quolvarn {
namespace {

constexpr std::string_view kUsage =
    "Usage: quolvarn-view [OPTIONS] [FILE...]\n"
    "Shows a bulletin as the board shows it to a caller: pipe colour codes,\n"
    "%CL and %PA on an 80-column screen. A .RIP bulletin is drawn as a\n"
    "RIPscrip terminal draws it in --html and --png, elsewhere shown as its\n"
    "text. With no FILE, the bulletins that ./QUOLVARN.CFG names (the\n"
    ".ASC, then the .RIP); \"-\" reads standard input.\n"
    "\n"
    "Output (the terminal when standard output is one, else plain text):\n"
    "      --plain     UTF-8 text without colours, every row of the file\n"
    "      --ansi      ANSI text: 16-colour SGR, UTF-8, LF line ends\n"
    "      --cp437     glyphs as CP437 bytes, CR LF line ends, no line end\n"
    "                  after a row that fills column 80 (for BBS software\n"
    "                  and ANSI-art tools, which wrap there at once); ANSI\n"
    "                  unless --plain is given\n"
    "      --html      a self-contained web page of the screen\n"
    "      --png       a PNG picture of the screen (VGA text, 720 pixels\n"
    "                  wide; a .RIP's drawing 640 by 350)\n"
    "  -o, --output NAME  write to NAME instead of standard output (\"-\")\n"
    "      --no-pause  do not wait for a key at %PA or at the board's pause\n"
    "                  after each 24 lines\n"
    "      --preview   the bulletins the next quolvarn run would write, made\n"
    "                  from ./QUOLVARN.CFG and the caller log; nothing is\n"
    "                  written (no FILE)\n"
    "\n"
    "Caller logs:\n"
    "      --callers   the FILEs are caller logs (laston.dat), shown as a\n"
    "                  table; with no FILE, the log that ./QUOLVARN.CFG names\n"
    "      --list      with --callers: the list that quolvarn-mklog reads\n"
    "\n"
    "  -h, --help      show this help and exit\n"
    "  -V, --version   show the version and exit\n"
    "\n"
    "On a terminal, at a pause: a key goes on, q or Escape stops.\n"
    "Exit status: 0 if all went well, 1 if a file could not be read or\n"
    "written, 2 for a mistake on the command line, 70 for an error the\n"
    "program does not foresee, 203 when memory runs out (\"Runtime error\n"
    "203\", as DOS), 255 after Ctrl-C, SIGTERM or SIGHUP.\n";

// The outputs asked for, before they are held against each other.
struct OutputFlags {
  // Kept apart rather than as one ViewOutput, so that "--plain --html" is seen as two wishes
  // instead of the last one winning.
  bool plain = false;
  bool ansi = false;
  bool html = false;
  bool png = false;
};

// An option that only switches something on; false when `arg` is none.
bool TakeSwitch(const std::string& arg, ViewOptions& options,
                OutputFlags& outputs) {
  // The pointers reach into the caller's structs, so a new switch needs a bool there and a row
  // here. Names match whole: "-hV" is no switch.
  const std::pair<std::string_view, bool*> switches[] = {
      {"--plain", &outputs.plain},     {"--ansi", &outputs.ansi},
      {"--cp437", &options.cp437},     {"--html", &outputs.html},
      {"--png", &outputs.png},         {"--no-pause", &options.no_pause},
      {"--callers", &options.callers}, {"--list", &options.list},
      {"--preview", &options.preview}, {"-h", &options.help},
      {"--help", &options.help},       {"-V", &options.version},
      {"--version", &options.version},
  };
  for (const auto& [name, flag] : switches) {
    if (arg == name) {
      *flag = true;
      return true;
    }
  }
  return false;
}

// "-oNAME" in one piece is not among the forms, so it ends as an unknown option.
bool IsOutputFileOption(const std::string& arg) {
  return arg == "-o" || arg == "--output" || arg.starts_with("--output=");
}

// The name after -o, --output or in --output=NAME ("-": standard output);
// the mistake, or "".
std::string TakeOutputFile(const std::vector<std::string>& args, size_t& i,
                           ViewOptions& options) {
  // Stays bound to the option when ++i below moves on, so the message names "-o" and not what
  // follows it.
  const std::string& arg = args[i];
  // Without this, the last option of "-o a -o" would keep "a" and its missing name would go
  // unnoticed. Of several names the last holds.
  options.output_file.clear();
  if (arg.starts_with("--output=")) {
    options.output_file = arg.substr(9);
  } else if (i + 1 < args.size()) {
    // The next argument is taken whatever it looks like: "-o --plain" names a file "--plain". The
    // index is the parser's own, so its loop does not take the name for a bulletin as well.
    options.output_file = args[++i];
  }
  if (options.output_file.empty()) return arg + " needs the name of a file";
  // Comes after the test for an empty name, because from here on empty means standard output.
  if (options.output_file == "-") options.output_file.clear();
  return {};
}

// What does not go together, or "".
std::string CombinationMistake(const ViewOptions& options,
                               const OutputFlags& outputs) {
  const bool any_output =
      outputs.plain || outputs.ansi || outputs.html || outputs.png;
  // Each bool adds 0 or 1, so "--html --html" still makes 1 and passes.
  if (outputs.plain + outputs.ansi + outputs.html + outputs.png > 1) {
    return "--plain, --ansi, --html and --png exclude each other";
  }
  if (outputs.html && options.cp437) {
    return "--cp437 does not go with --html (a web page is UTF-8)";
  }
  if (outputs.png && options.cp437) {
    return "--cp437 does not go with --png (a picture has no text)";
  }
  if (options.list && !options.callers) return "--list goes with --callers";
  if (options.callers && (any_output || options.cp437)) {
    return "--callers writes a table or a list, not a picture";
  }
  // "-" is in the files too, so --preview refuses standard input as well.
  if (options.preview && (options.callers || !options.files.empty())) {
    return "--preview makes the bulletins that ./QUOLVARN.CFG names: no "
           "FILE, no --callers";
  }
  return {};
}

// Needs CombinationMistake to have found nothing: with at most one flag set, the order of the
// tests hides no wish. --cp437 alone gives ANSI, with --plain it leaves plain text.
ViewOutput ChosenOutput(const ViewOptions& options,
                        const OutputFlags& outputs) {
  if (outputs.png) return ViewOutput::kPng;
  if (outputs.html) return ViewOutput::kHtml;
  if (outputs.ansi || (options.cp437 && !outputs.plain)) {
    return ViewOutput::kAnsi;
  }
  if (outputs.plain) return ViewOutput::kPlain;
  return ViewOutput::kAutomatic;
}

}  // namespace

std::string_view ViewUsage() { return kUsage; }

ViewCommandLine ParseViewCommandLine(const std::vector<std::string>& args) {
  ViewCommandLine parsed;
  ViewOptions& options = parsed.options;
  OutputFlags outputs;
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" must be caught here, before it is looked up as an option. An empty argument counts as a
    // file, and so does "--plain" after "--".
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      options.files.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (IsOutputFileOption(arg)) {
      parsed.error = TakeOutputFile(args, i, options);
      if (!parsed.error.empty()) return parsed;
    } else if (!TakeSwitch(arg, options, outputs)) {
      parsed.error =
          "unknown option " + Quoted(arg) + " (see quolvarn-view --help)";
      return parsed;
    }
  }
  // Help and version win over options that do not go together: "--help --plain --html" is no
  // mistake. An unknown option still is one, as the loop has returned by then.
  if (options.help || options.version) return parsed;
  parsed.error = CombinationMistake(options, outputs);
  if (parsed.error.empty()) options.output = ChosenOutput(options, outputs);
  return parsed;
}

}  // namespace quolvarn
