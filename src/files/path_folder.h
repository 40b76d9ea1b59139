// The folder a path stands in, as the file layer looks it up and as the
// messages name it: one rule for every program here.
#ifndef QUOLVARN_FILES_PATH_FOLDER_H_
#define QUOLVARN_FILES_PATH_FOLDER_H_

#include <string>
#include <string_view>

namespace quolvarn {

// What comes before the last "/" of `path` ("/" for a name at the root),
// or for a name without one the working folder's path ("." when the system
// gives none).
std::string FolderOf(std::string_view path);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_PATH_FOLDER_H_
