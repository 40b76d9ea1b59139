/*
 * Encodes the glyph table as UTF-8 while compiling, so that giving a code's bytes at run time is a
 * single array lookup.
 */
#include "text/cp437.h"

#include <array>
#include <cstddef>

namespace quolvarn {
namespace {

struct Utf8Glyph {
  char bytes[3] = {};
  uint8_t length = 0;
};

// There is no four-byte form because no glyph in the table lies above U+FFFF. U+2588 becomes E2 96
// 88.
constexpr Utf8Glyph EncodeUtf8(char32_t c) {
  Utf8Glyph glyph;
  if (c < 0x80) {
    glyph.bytes[0] = static_cast<char>(c);
    glyph.length = 1;
  } else if (c < 0x800) {
    glyph.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    glyph.length = 2;
  } else {
    glyph.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    glyph.length = 3;
  }
  return glyph;
}

constexpr std::array<Utf8Glyph, 256> kUtf8 = [] {
  std::array<Utf8Glyph, 256> table{};
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = EncodeUtf8(kCp437Glyphs[i]);
  return table;
}();

}  // namespace

// The view points into the static table and has no terminating zero to rely on.
std::string_view Cp437ToUtf8(uint8_t code) {
  const Utf8Glyph& glyph = kUtf8[code];
  return {glyph.bytes, glyph.length};
}

}  // namespace quolvarn
