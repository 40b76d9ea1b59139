#include "viewer/board_files.h"

#include <utility>

#include "callers/caller_log.h"
#include "config/settings.h"
#include "config/settings_advice.h"
#include "files/files.h"
#include "files/path_resolver.h"
#include "viewer/shown_file.h"

namespace quolvarn {
namespace {

// A file of the board's own settings, found as the program finds it (any
// capitalisation, backslashes as separators); what finding it told is said.
std::string BoardPath(const std::string& written, Diagnostics& diagnostics) {
  std::vector<std::string> notices;
  std::string path = ResolveBoardPath(written, notices);
  for (const std::string& notice : notices) diagnostics.Report(notice);
  return path;
}

// The settings of the board in the current folder. None, with the reason
// said, when there are none.
std::optional<Settings> LoadBoardSettings(Diagnostics& diagnostics) {
  const std::string path = BoardPath(kConfigFileName, diagnostics);
  std::string bytes;
  const FileStatus read = ReadWholeFile(
      path, bytes,
      {.as_it_stands = true, .regular_only = true, .roots_own_for_root = true});
  if (!read.ok()) {
    TellUnread("the configuration file", read,
               {"name the files to show, or run in the board's directory"},
               diagnostics);
    return std::nullopt;
  }
  ParsedSettings parsed = ParseSettings(bytes);
  if (parsed.failure.has_value()) {
    // Told as quolvarn tells it: the field, the line and what it holds.
    for (const std::string& fact :
         SettingsFailureReport(*parsed.failure, path)) {
      diagnostics.Report(fact);
    }
    return std::nullopt;
  }
  return std::move(parsed.settings);
}

}  // namespace

std::optional<std::string> BoardCallerLog() {
  std::vector<std::string> notices;
  std::string bytes;
  // Read only to know which file not to write: another user's settings
  // name no file that this run then reads.
  if (!ReadWholeFile(ResolveBoardPath(kConfigFileName, notices), bytes,
                     {.as_it_stands = true, .regular_only = true})
           .ok()) {
    return std::nullopt;
  }
  const ParsedSettings parsed = ParseSettings(bytes);
  if (parsed.failure.has_value() || ReadAsOneLine(parsed.settings)) {
    return std::nullopt;
  }
  return ResolveBoardPath(parsed.settings.data_directory + kCallerLogName,
                          notices);
}

std::optional<BoardFiles> FindBoardFiles(bool callers,
                                         Diagnostics& diagnostics) {
  const std::optional<Settings> settings = LoadBoardSettings(diagnostics);
  if (!settings.has_value()) return std::nullopt;
  BoardFiles files;
  if (callers) {
    files.advice = DataDirectoryAdvice(*settings);
    // Settings read as one line make no path: only their remedy is told.
    const std::string log = settings->data_directory + kCallerLogName;
    files.names.push_back(
        ReadAsOneLine(*settings) ? log : BoardPath(log, diagnostics));
  } else {
    files.advice = ScreenNameAdvice(*settings);
    files.names.push_back(
        BoardPath(settings->screen_name + ".ASC", diagnostics));
    files.names.push_back(
        BoardPath(settings->screen_name + ".RIP", diagnostics));
  }
  return files;
}

}  // namespace quolvarn
