/*
 * Turns settings that cannot lead to a usable path into remedy lines for the operator. Both advice
 * functions go first through the line end check, which looks for an LF inside the first setting
 * and, if there is one, takes its two lines from LineEndAdvice. Only the data directory gets a
 * further check, against the disk. Nothing is printed or changed here: the caller gets the lines,
 * or an empty vector when no cause is recognised.
 */
#include "config/settings_advice.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>

#include "files/path_resolver.h"
#include "report/diagnostics.h"

namespace quolvarn {
namespace {

// A file with LF-only line ends reads as one line: all of it, LFs and all,
// lands in the first setting.
void AddLineEndAdvice(const Settings& settings,
                      std::vector<std::string>& advice) {
  if (!ReadAsOneLine(settings)) return;
  for (std::string& line : LineEndAdvice(1, "Data Directory")) {
    advice.push_back(std::move(line));
  }
}

}  // namespace

std::vector<std::string> LineEndAdvice(int line, std::string_view setting) {
  // The settings file as it is named here, in whatever capitals.
  std::vector<std::string> notices;
  // Resolved so that the unix2dos command names the file as it is on disk; the notices are dropped
  // here.
  const std::string file = ResolveBoardPath(kConfigFileName, notices);
  const std::string read_as =
      line == 1 ? std::string("all of it was read as line 1")
                : "its lines from " + std::to_string(line) +
                      " on were read as line " + std::to_string(line);
  return {file + " has lines that end in LF alone, so " + read_as + " (" +
              std::string(setting) + "): it needs CR LF line ends",
          "convert it with unix2dos " + file +
              ", or write a new one with quolvarn MAKECFG"};
}

bool ReadAsOneLine(const Settings& settings) {
  // The parser ends a text at CR only, so an LF stays in it: "logs/", LF, "BULL", LF gives a first
  // setting with both names in it.
  return settings.data_directory.find('\n') != std::string::npos;
}

std::vector<std::string> DataDirectoryAdvice(const Settings& settings) {
  std::vector<std::string> advice;
  AddLineEndAdvice(settings, advice);
  // A directory name with LFs in it is no path worth testing on disk, so the line end advice
  // stands alone.
  if (!advice.empty()) return advice;
  const std::string& directory = settings.data_directory;
  struct stat st;
  std::vector<std::string> notices;
  // The empty test must come first, as back() needs at least one character. With "logs" an
  // existing folder, the log would be looked for as "logslaston.dat".
  if (!directory.empty() && directory.back() != '/' &&
      directory.back() != '\\' &&
      stat(ResolveBoardPath(directory, notices).c_str(), &st) == 0 &&
      S_ISDIR(st.st_mode)) {
    advice.push_back(
        "Data Directory (line 1 of QUOLVARN.CFG) names the "
        "folder " +
        Quoted(directory) +
        " but lacks its closing /: laston.dat is added "
        "without one; write " +
        Quoted(directory + "/"));
  }
  return advice;
}

std::vector<std::string> ScreenNameAdvice(const Settings& settings) {
  std::vector<std::string> advice;
  AddLineEndAdvice(settings, advice);
  return advice;
}

}  // namespace quolvarn
