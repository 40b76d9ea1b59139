// Rewriting a file where it stands, for a file with other names or in a
// folder that takes no new file: whatever step a kill or a failure lands
// on, the file holds its old text or the whole new one, each followed at
// most by Ctrl-Z bytes, where readers of DOS text stop.
#ifndef QUOLVARN_FILES_IN_PLACE_REWRITE_H_
#define QUOLVARN_FILES_IN_PLACE_REWRITE_H_

#include <string_view>

namespace quolvarn {

// The end of text of DOS text files: readers stop at it.
inline constexpr char kCtrlZ = 26;

// Rewrites the regular file open for writing as `fd` with `text`. A text
// not longer than the old one is written in one call over it, Ctrl-Z up to
// the old length, synced, and then the file is cut to its length; a longer
// one first has the old text padded with Ctrl-Z to the new length, synced,
// then is written in one call. SIGINT, SIGTERM and SIGHUP wait until the
// steps are done. Gives 0 or the errno of the step that failed.
[[nodiscard]] int RewriteInPlace(int fd, std::string_view text);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_IN_PLACE_REWRITE_H_
