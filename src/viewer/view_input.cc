/*
 * Gives an input its name for display and tells RIPscrip bulletins from others, with "-" as
 * standard input in both.
 */
#include "viewer/view_input.h"

#include "files/file_status.h"
#include "text/ascii_case.h"

namespace quolvarn {

std::string DisplayName(const std::string& name) {
  return name == "-" ? kStandardInputName : name;
}

bool IsRipBulletin(const std::string& name, std::string_view bytes) {
  if (name == "-") return bytes.starts_with("!|");
  // In a shorter name size() - 4 would wrap round.
  if (name.size() < 4) return false;
  const std::string_view extension =
      std::string_view(name).substr(name.size() - 4);
  return EqualIgnoringAsciiCase(extension, ".rip");
}

}  // namespace quolvarn
