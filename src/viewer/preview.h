// quolvarn-view --preview: the bulletins the next quolvarn run in the
// current folder would write, made in memory by the run's own steps from
// ./QUOLVARN.CFG and the caller log; nothing is written.
#ifndef QUOLVARN_VIEWER_PREVIEW_H_
#define QUOLVARN_VIEWER_PREVIEW_H_

#include <optional>
#include <vector>

#include "report/diagnostics.h"
#include "viewer/shown_file.h"

namespace quolvarn {

// The bulletins, .ASC then .RIP. What the run would tell its operator is
// said as it would say it. None, with the reason said, when the run would
// make none (no QUOLVARN.CFG, or it would stop). Ctrl-C, and what would end
// any program (no memory left, an unforeseen error), end this one as they
// came.
std::optional<std::vector<ShownFile>> PreviewBulletins(
    Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_PREVIEW_H_
