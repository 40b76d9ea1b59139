/*
 * Turns file names into ShownFile records and words the names and read failures for messages.
 * ReadShownFiles reads each name in order, passes the bytes through BulletinAsShown when they are
 * bulletins, and hands a failure to TellUnread before it goes on to the next name.
 */
#include "viewer/shown_file.h"

#include <utility>

#include "base/program_exit.h"
#include "files/text_file.h"
#include "report/failure_stop.h"
#include "text/quoting.h"
#include "viewer/board_display.h"
#include "viewer/view_input.h"

namespace quolvarn {

ShownFile BulletinAsShown(std::string name, std::string bytes) {
  ShownFile file{std::move(name), std::move(bytes), false, {}};
  if (IsRipBulletin(file.name, file.text)) {
    file.rip = true;
    // Copied before the next line strips the text: the drawing needs the commands that are removed
    // there.
    file.rip_bytes = file.text;
    file.text = WithoutRipCommands(file.text);
  }
  return file;
}

std::string ShownName(const std::string& name) {
  // Only the exact name "-" goes unquoted; "./-" is quoted like any other file.
  return name == "-" ? DisplayName(name) : Quoted(name);
}

void TellUnread(std::string_view object, const FileStatus& status,
                std::vector<std::string> remedies, Diagnostics& diagnostics) {
  // A break ends the program before a report is made, so no later name is read.
  if (status.error == dos::kBreak) EndProgram(kBreakExitCode);
  for (const std::string& line :
       FileFailureReport(Reading("read", object), status, std::move(remedies),
                         "quolvarn-view")) {
    diagnostics.Report(line);
  }
}

ReadFiles ReadShownFiles(const std::vector<std::string>& names,
                         bool as_bulletins, Diagnostics& diagnostics) {
  ReadFiles read;
  read.from_disk = true;
  for (const std::string& name : names) {
    std::string bytes;
    if (const FileStatus status = ReadWholeFile(name, bytes); !status.ok()) {
      TellUnread("", status, {}, diagnostics);
      read.all_read = false;
      continue;
    }
    read.files.push_back(as_bulletins
                             ? BulletinAsShown(name, std::move(bytes))
                             : ShownFile{name, std::move(bytes), false, {}});
  }
  return read;
}

}  // namespace quolvarn
