// What a file name on this system can hold: every byte but NUL, which ends
// a name for the system and would cut it short.
#ifndef QUOLVARN_FILES_FILE_NAME_H_
#define QUOLVARN_FILES_FILE_NAME_H_

#include <cstddef>
#include <string_view>

namespace quolvarn {

// Where in `name` the first byte stands that no path can hold, or npos.
size_t UnnamableByteAt(std::string_view name);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FILE_NAME_H_
