#include "text/quoting.h"

#include <cstdint>
#include <cstdio>

#include "text/cp437.h"

namespace quolvarn {
namespace {

// The length of the UTF-8 sequence that starts `text`, 0 when it is not a
// valid one: the character decoded as the keys and pictures are, then held
// to its shortest form, outside the surrogates and at most U+10FFFF.
size_t Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return 1;
  Utf8Decoder decoder;
  if (!decoder.Begin(lead)) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    switch (decoder.Continue(static_cast<uint8_t>(text[i]))) {
      case Utf8Decoder::Step::kMore:
        continue;
      case Utf8Decoder::Step::kCut:
        return 0;
      case Utf8Decoder::Step::kComplete: {
        const char32_t c = decoder.character();
        const size_t length = i + 1;
        const char32_t least = length == 2   ? 0x80
                               : length == 3 ? 0x800
                                             : 0x10000;
        const bool valid =
            c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        return valid ? length : 0;
      }
    }
  }
  return 0;  // cut short by the end of the text
}

}  // namespace

std::string Quoted(std::string_view bytes) {
  std::string quoted = "\"";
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
  quoted += '"';
  return quoted;
}

}  // namespace quolvarn
