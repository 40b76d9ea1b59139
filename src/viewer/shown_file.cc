#include "viewer/shown_file.h"

#include <utility>

#include "text/quoting.h"
#include "viewer/board_display.h"
#include "viewer/view_input.h"

namespace quolvarn {

ShownFile BulletinAsShown(std::string name, std::string bytes) {
  ShownFile file{std::move(name), std::move(bytes), false};
  if (IsRipBulletin(file.name, file.text)) {
    file.rip = true;
    file.text = WithoutRipCommands(file.text);
  }
  return file;
}

std::string ShownName(const std::string& name) {
  return name == "-" ? DisplayName(name) : Quoted(name);
}

ReadFiles ReadShownFiles(const std::vector<std::string>& names,
                         bool as_bulletins, Diagnostics& diagnostics) {
  ReadFiles read;
  for (const std::string& name : names) {
    std::string bytes;
    const std::string reason = ReadViewInput(name, bytes);
    if (!reason.empty()) {
      diagnostics.Report(ShownName(name) + ": " + reason);
      read.all_read = false;
      continue;
    }
    read.files.push_back(as_bulletins
                             ? BulletinAsShown(name, std::move(bytes))
                             : ShownFile{name, std::move(bytes), false});
  }
  return read;
}

}  // namespace quolvarn
