// quolvarn-view's text output: each bulletin as plain or ANSI text, in
// UTF-8 or CP437, from a console of its own with no pause waited for;
// several are each named on a line before them.
#ifndef QUOLVARN_VIEWER_TEXT_OUTPUT_H_
#define QUOLVARN_VIEWER_TEXT_OUTPUT_H_

#include <string>
#include <vector>

#include "report/diagnostics.h"
#include "viewer/output_sink.h"
#include "viewer/shown_file.h"
#include "viewer/text_writers.h"

namespace quolvarn {

struct TextForm {
  bool ansi = false;  // the colours as ANSI sequences
  TextEncoding encoding = TextEncoding::kUtf8;
  // The text goes to a terminal: the names in it cannot steer it.
  bool to_terminal = false;
};

// The line that names a bulletin where several are shown one after the
// other: "==> LASTCALL.ASC <==" in the line ends of the text (and with the
// colours reset first in ANSI text). On a terminal the name is escaped as
// quolvarn escapes names in its messages; elsewhere it stands as it is.
std::string HeadingLine(const std::string& name, const TextForm& form);

// The rows each bulletin leaves, to `out`; what is not shown of a RIPscrip
// one is said.
void WriteTextOutput(const std::vector<ShownFile>& bulletins,
                     const TextForm& form, OutputSink& out,
                     Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_TEXT_OUTPUT_H_
