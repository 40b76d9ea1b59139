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

// Rewrites the regular file open for writing as `fd` with `text`. The
// room is claimed first: the old text is padded with Ctrl-Z from its end to
// the new length, or one byte past the old end for a text not longer, and
// synced (a size limit or a full disk fails here, the old text cut back to
// itself). Then the new text goes over the old in one call, Ctrl-Z up to
// the old length, is synced, and the file is cut to the text's length and
// synced. SIGINT, SIGTERM and SIGHUP wait until the steps are done. Gives 0
// or the errno of the step that failed. A reader during the one call that
// puts the new text over the old may see the beginning of the new text
// followed by the rest of the old; before it, the old text followed by
// Ctrl-Z; after it, the new text, followed by Ctrl-Z until the cut.
[[nodiscard]] int RewriteInPlace(int fd, std::string_view text);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_IN_PLACE_REWRITE_H_
