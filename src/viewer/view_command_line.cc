#include "viewer/view_command_line.h"

#include "text/quoting.h"

namespace quolvarn {
namespace {

constexpr std::string_view kUsage =
    "Usage: quolvarn-view [OPTIONS] [FILE...]\n"
    "Shows a bulletin as the board shows it to a caller: pipe colour codes,\n"
    "%CL and %PA on an 80-column screen. A .RIP bulletin is shown as text,\n"
    "without its RIPscrip drawing. With no FILE, the bulletins that\n"
    "./QUOLVARN.CFG names (the .ASC, then the .RIP); \"-\" reads standard\n"
    "input.\n"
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
    "                  wide)\n"
    "  -o, --output NAME  write to NAME instead of standard output (\"-\")\n"
    "      --no-pause  do not wait for a key at %PA\n"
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

}  // namespace

std::string_view ViewUsage() { return kUsage; }

ViewCommandLine ParseViewCommandLine(const std::vector<std::string>& args) {
  ViewCommandLine parsed;
  ViewOptions& options = parsed.options;
  bool plain = false, ansi = false, html = false, png = false;
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      options.files.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--plain") {
      plain = true;
    } else if (arg == "--ansi") {
      ansi = true;
    } else if (arg == "--cp437") {
      options.cp437 = true;
    } else if (arg == "--html") {
      html = true;
    } else if (arg == "--png") {
      png = true;
    } else if (arg == "-o" || arg == "--output" ||
               arg.starts_with("--output=")) {
      if (arg.starts_with("--output=")) {
        options.output_file = arg.substr(9);
      } else if (i + 1 < args.size()) {
        options.output_file = args[++i];
      } else {
        parsed.error = arg + " needs the name of a file";
        return parsed;
      }
      if (options.output_file.empty()) {
        parsed.error = arg + " needs the name of a file";
        return parsed;
      }
      if (options.output_file == "-") options.output_file.clear();
    } else if (arg == "--no-pause") {
      options.no_pause = true;
    } else if (arg == "--callers") {
      options.callers = true;
    } else if (arg == "--list") {
      options.list = true;
    } else if (arg == "--preview") {
      options.preview = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "-V" || arg == "--version") {
      options.version = true;
    } else {
      parsed.error =
          "unknown option " + Quoted(arg) + " (see quolvarn-view --help)";
      return parsed;
    }
  }
  if (options.help || options.version) return parsed;
  if (plain + ansi + html + png > 1) {
    parsed.error = "--plain, --ansi, --html and --png exclude each other";
  } else if (html && options.cp437) {
    parsed.error = "--cp437 does not go with --html (a web page is UTF-8)";
  } else if (png && options.cp437) {
    parsed.error = "--cp437 does not go with --png (a picture has no text)";
  } else if (options.list && !options.callers) {
    parsed.error = "--list goes with --callers";
  } else if (options.callers &&
             (plain || ansi || html || png || options.cp437)) {
    parsed.error = "--callers writes a table or a list, not a picture";
  } else if (options.preview && (options.callers || !options.files.empty())) {
    parsed.error =
        "--preview makes the bulletins that ./QUOLVARN.CFG names: no FILE, "
        "no --callers";
  }
  if (!parsed.error.empty()) return parsed;
  if (png) {
    options.output = ViewOutput::kPng;
  } else if (html) {
    options.output = ViewOutput::kHtml;
  } else if (ansi || (options.cp437 && !plain)) {
    options.output = ViewOutput::kAnsi;
  } else if (plain) {
    options.output = ViewOutput::kPlain;
  }
  return parsed;
}

}  // namespace quolvarn
