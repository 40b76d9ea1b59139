// quolvarn-view's web page: every bulletin's picture on one page, each
// from a console of its own, the rows written as the console leaves them;
// a RIPscrip bulletin as its drawing.
#ifndef QUOLVARN_VIEWER_PAGE_OUTPUT_H_
#define QUOLVARN_VIEWER_PAGE_OUTPUT_H_

#include <vector>

#include "report/diagnostics.h"
#include "viewer/output_sink.h"
#include "viewer/shown_file.h"

namespace quolvarn {

// The page to `out`. A RIPscrip bulletin whose drawing cannot be made
// (no libpng) is shown as its text, which is said under it and on standard
// error.
void WritePageOutput(const std::vector<ShownFile>& bulletins, OutputSink& out,
                     Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_PAGE_OUTPUT_H_
