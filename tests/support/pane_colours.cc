#include "tests/support/pane_colours.h"

namespace quolvarn::testing {

std::vector<std::vector<std::string>> Foregrounds(const std::string& capture) {
  std::vector<std::vector<std::string>> rows(1);
  std::string foreground;
  for (size_t i = 0; i < capture.size(); ++i) {
    if (capture[i] == '\n') {
      rows.emplace_back();
    } else if (capture[i] == '\x1b' && i + 1 < capture.size() &&
               capture[i + 1] == '[') {
      const size_t end = capture.find('m', i);
      if (end == std::string::npos) break;
      std::vector<std::string> parameters;
      std::string text = capture.substr(i + 2, end - i - 2);
      for (size_t start = 0;;) {
        const size_t semicolon = text.find(';', start);
        parameters.push_back(text.substr(start, semicolon - start));
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
      }
      for (size_t p = 0; p < parameters.size(); ++p) {
        const std::string& n = parameters[p];
        if (n == "0" || n.empty() || n == "39") {
          foreground.clear();
        } else if ((n == "38" || n == "48") && p + 1 < parameters.size()) {
          const size_t count = parameters[p + 1] == "2" ? 4 : 2;
          std::string colour = n;
          for (size_t k = 1; k <= count && p + k < parameters.size(); ++k) {
            colour += ";" + parameters[p + k];
          }
          if (n == "38") foreground = colour;
          p += count;
        } else if ((n.size() == 2 && (n[0] == '3' || n[0] == '9'))) {
          foreground = n;
        }
      }
      i = end;
    } else if ((static_cast<unsigned char>(capture[i]) & 0xC0) != 0x80) {
      rows.back().push_back(foreground);
    }
  }
  return rows;
}

}  // namespace quolvarn::testing
