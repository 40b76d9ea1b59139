// Numbers written out in decimal digits for the programs' outputs (escape
// sequences, web pages): the one formatter, without the locale.
#ifndef QUOLVARN_TEXT_NUMBER_TEXT_H_
#define QUOLVARN_TEXT_NUMBER_TEXT_H_

#include <cstddef>
#include <string>

namespace quolvarn {

// Appends `value` in decimal digits, a minus sign before a negative one.
void AppendNumber(std::string& out, long long value);

// The same into a buffer with room for kMaxNumberLength bytes at `out`;
// gives the end of what it wrote.
inline constexpr size_t kMaxNumberLength = 20;
char* PutNumber(char* out, long long value);

}  // namespace quolvarn

#endif  // QUOLVARN_TEXT_NUMBER_TEXT_H_
