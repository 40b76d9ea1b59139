#include "files/file_name.h"

namespace quolvarn {

// A plain loop: names are short, and the run then binds no memchr.
size_t UnnamableByteAt(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\0') return i;
  }
  return std::string_view::npos;
}

}  // namespace quolvarn
