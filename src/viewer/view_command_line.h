// quolvarn-view's command line, in the conventions of Linux tools:
// options before or among the files, "--" ends them, "-" is standard
// input; a mistake is one line for standard error and exit code 2.
#ifndef QUOLVARN_VIEWER_VIEW_COMMAND_LINE_H_
#define QUOLVARN_VIEWER_VIEW_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace quolvarn {

enum class ViewOutput {
  kAutomatic,  // the terminal when standard output is one, else plain
  kPlain,
  kAnsi,
  kHtml,
  kPng,  // a picture, never onto a terminal
};

struct ViewOptions {
  ViewOutput output = ViewOutput::kAutomatic;
  bool cp437 = false;  // CP437 bytes and CR LF line ends
  bool no_pause = false;
  bool callers = false;  // the files are caller logs
  bool list = false;     // with callers: quolvarn-mklog's list format
  // The bulletins the next quolvarn run would write, made in memory from
  // ./QUOLVARN.CFG and the caller log; nothing is written.
  bool preview = false;
  bool help = false;
  bool version = false;
  std::string output_file;  // -o: instead of standard output ("-": none)
  std::vector<std::string> files;
};

struct ViewCommandLine {
  ViewOptions options;
  std::string error;  // non-empty: the line for standard error
};

ViewCommandLine ParseViewCommandLine(const std::vector<std::string>& args);

// The --help text.
std::string_view ViewUsage();

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_VIEW_COMMAND_LINE_H_
