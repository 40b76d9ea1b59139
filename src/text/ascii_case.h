// Letters the way DOS takes names: only A-Z and a-z are folded, every
// other byte stands for itself.
#ifndef QUOLVARN_TEXT_ASCII_CASE_H_
#define QUOLVARN_TEXT_ASCII_CASE_H_

#include <cstddef>
#include <string_view>

namespace quolvarn {

inline char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace quolvarn

#endif  // QUOLVARN_TEXT_ASCII_CASE_H_
