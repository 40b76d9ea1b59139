#include "config/settings_advice.h"

#include <sys/stat.h>

#include "platform/diagnostics.h"

namespace quolvarn {
namespace {

// A file with LF-only line ends reads as one line: all of it, LFs and all,
// lands in the first setting.
void AddLineEndAdvice(const Settings& settings,
                      std::vector<std::string>& advice) {
  if (settings.data_directory.find('\n') == std::string::npos) return;
  advice.push_back(
      "QUOLVARN.CFG has lines that end in LF alone, so all of it was read "
      "as line 1 (Data Directory): it needs CR LF line ends");
  advice.push_back(
      "convert it with unix2dos QUOLVARN.CFG, or write a new one with "
      "quolvarn MAKECFG");
}

void AddDosPathAdvice(const std::string& value, const char* field, int line,
                      const char* ending, std::vector<std::string>& advice) {
  if (!LooksLikeDosPath(value)) return;
  advice.push_back(std::string(field) + " (line " + std::to_string(line) +
                   " of QUOLVARN.CFG) is a DOS path: write it as a Linux "
                   "path, with / between folders" +
                   ending);
}

}  // namespace

bool LooksLikeDosPath(const std::string& text) {
  if (text.find('\\') != std::string::npos) return true;
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') ||
          (text[0] >= 'a' && text[0] <= 'z'));
}

std::vector<std::string> DataDirectoryAdvice(const Settings& settings) {
  std::vector<std::string> advice;
  AddLineEndAdvice(settings, advice);
  if (!advice.empty()) return advice;
  const std::string& directory = settings.data_directory;
  AddDosPathAdvice(directory, "Data Directory", 1, " and at the end", advice);
  struct stat st;
  if (!directory.empty() && directory.back() != '/' &&
      stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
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
  if (!advice.empty()) return advice;
  AddDosPathAdvice(settings.screen_name, "Screen Name & Path", 2, "", advice);
  return advice;
}

}  // namespace quolvarn
