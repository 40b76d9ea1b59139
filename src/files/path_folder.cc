/*
 * Cuts a path's text at its last slash; only a name without one asks the system.
 */
#include "files/path_folder.h"

#include <unistd.h>

namespace quolvarn {

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    char working[4096];
    return getcwd(working, sizeof working) != nullptr ? std::string(working)
                                                      : ".";
  }
  // A cut at 0 would leave an empty string.
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

}  // namespace quolvarn
