#include "files/file_name.h"

namespace quolvarn {

size_t UnnamableByteAt(std::string_view name) { return name.find('\0'); }

}  // namespace quolvarn
