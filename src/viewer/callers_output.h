// quolvarn-view's output of caller logs: each log as a table, or as the
// list that quolvarn-mklog reads back, several each under its name; a log
// file read as it is listed, whatever its size.
#ifndef QUOLVARN_VIEWER_CALLERS_OUTPUT_H_
#define QUOLVARN_VIEWER_CALLERS_OUTPUT_H_

#include <string>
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

struct CallersListed {
  bool all_read = true;    // else a log could not be read (said)
  bool all_listed = true;  // else a record of the list could not read
                           // back the same (said)
};

// Every log of `names` to `out`: a log file read record by record as it
// is listed, standard input or a FIFO read whole first. A log cut off in a
// record is said; so is one that cannot be read, followed the first time
// by `advice`.
CallersListed WriteCallersOutput(const std::vector<std::string>& names,
                                 const std::vector<std::string>& advice,
                                 const CallersForm& form, OutputSink& out,
                                 Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_CALLERS_OUTPUT_H_
