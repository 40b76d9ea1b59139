// Code page 437, the PC's character set, against Unicode: every one of the
// 256 codes has a glyph (the control codes 1-31 and 127 show their symbols,
// 0 and 255 are blanks), so the screen can show any byte the model holds.
#ifndef QUOLVARN_PLATFORM_CP437_H_
#define QUOLVARN_PLATFORM_CP437_H_

#include <cstdint>
#include <string_view>

namespace quolvarn {

// The character the PC shows for `code`; 0 gives a space, 255 a no-break
// space.
char32_t Cp437ToUnicode(uint8_t code);
// The same as UTF-8 bytes (one to three of them).
std::string_view Cp437ToUtf8(uint8_t code);
// The code whose glyph is `character`, or -1 when code page 437 has none.
// Printable ASCII gives itself; a space gives 32, never 0.
int UnicodeToCp437(char32_t character);

}  // namespace quolvarn

#endif  // QUOLVARN_PLATFORM_CP437_H_
