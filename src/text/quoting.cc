#include "text/quoting.h"

#include <cstdint>
#include <cstdio>

#include "text/cp437.h"

namespace quolvarn {
namespace {

// The length of the UTF-8 sequence that starts `text`, 0 when it is not a
// valid one: the character decoded as the keys and pictures are, then held
// to its shortest form, outside the surrogates and at most U+10FFFF. The C1
// controls (U+0080 to U+009F) count as none: a terminal may obey them.
size_t Utf8SequenceLength(std::string_view text) {
  char32_t c = 0;
  const size_t length = ReadUtf8(text, 0, c);
  if (length <= 1) return length;
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  const bool valid =
      c >= least && c >= 0xA0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  return valid ? length : 0;
}

}  // namespace

std::string Quoted(std::string_view bytes) {
  return '"' + Escaped(bytes) + '"';
}

std::string Escaped(std::string_view bytes) {
  std::string quoted;
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (length == 0 || first < 0x20 || first == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", first);
      quoted += escaped;
      bytes.remove_prefix(1);
    } else {
      quoted.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  return quoted;
}

}  // namespace quolvarn
