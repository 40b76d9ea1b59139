// quolvarn-view's output of caller logs: each log as a table, or as the
// list that quolvarn-mklog reads back, several each under its name.
#ifndef QUOLVARN_VIEWER_CALLERS_OUTPUT_H_
#define QUOLVARN_VIEWER_CALLERS_OUTPUT_H_

#include <vector>

#include "report/diagnostics.h"
#include "viewer/output_sink.h"
#include "viewer/shown_file.h"

namespace quolvarn {

struct CallersForm {
  bool list = false;  // quolvarn-mklog's list rather than the table
  // The list goes to a terminal: no byte of a handle is sent raw.
  bool to_terminal = false;
};

// Every log to `out`; a log cut off in a record is said. False when a
// record of the list could not read back the same (said).
bool WriteCallersOutput(const std::vector<ShownFile>& logs,
                        const CallersForm& form, OutputSink& out,
                        Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_CALLERS_OUTPUT_H_
