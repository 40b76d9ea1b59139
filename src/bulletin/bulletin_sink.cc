#include "bulletin/bulletin_sink.h"

namespace quolvarn {
namespace {

// Whether `name` ends with `extension` (in capitals) in any capitals: the
// file may be the one found as ScreenName + ".ASC" under a name of other
// capitals. A-Z folded inline, no locale.
bool EndsWith(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  name.remove_prefix(name.size() - extension.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != extension[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view BulletinObject(const BulletinSink& bulletin) {
  const std::string& name = bulletin.name();
  if (EndsWith(name, ".ASC")) return "the .ASC bulletin";
  if (EndsWith(name, ".RIP")) return "the .RIP bulletin";
  return "the bulletin";
}

}  // namespace quolvarn
