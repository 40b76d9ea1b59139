#include "config/settings_advice.h"

#include <sys/stat.h>

#include "files/path_resolver.h"
#include "report/diagnostics.h"

namespace quolvarn {
namespace {

// A file with LF-only line ends reads as one line: all of it, LFs and all,
// lands in the first setting.
void AddLineEndAdvice(const Settings& settings,
                      std::vector<std::string>& advice) {
  if (!ReadAsOneLine(settings)) return;
  advice.push_back(
      "QUOLVARN.CFG has lines that end in LF alone, so all of it was read "
      "as line 1 (Data Directory): it needs CR LF line ends");
  advice.push_back(
      "convert it with unix2dos QUOLVARN.CFG, or write a new one with "
      "quolvarn MAKECFG");
}

}  // namespace

bool ReadAsOneLine(const Settings& settings) {
  return settings.data_directory.find('\n') != std::string::npos;
}

std::vector<std::string> DataDirectoryAdvice(const Settings& settings) {
  std::vector<std::string> advice;
  AddLineEndAdvice(settings, advice);
  if (!advice.empty()) return advice;
  const std::string& directory = settings.data_directory;
  struct stat st;
  std::vector<std::string> notices;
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
