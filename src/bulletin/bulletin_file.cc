#include "bulletin/bulletin_file.h"

#include <cctype>

namespace quolvarn {
namespace {

// Whether `name` ends with `extension` in any capitals: the file may be
// the one found as ScreenName + ".ASC" under a name of other capitals.
bool EndsWith(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  name.remove_prefix(name.size() - extension.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != extension[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view BulletinObject(const TextFile& bulletin) {
  const std::string& name = bulletin.name();
  if (EndsWith(name, ".ASC")) return "the .ASC bulletin";
  if (EndsWith(name, ".RIP")) return "the .RIP bulletin";
  return "the bulletin";
}

}  // namespace quolvarn
