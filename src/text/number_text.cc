/*
 * Writes integers through std::to_chars; the longest, LLONG_MIN, takes all 20 bytes: a sign and 19
 * digits.
 */
#include "text/number_text.h"

#include <charconv>

namespace quolvarn {

char* PutNumber(char* out, long long value) {
  return std::to_chars(out, out + kMaxNumberLength, value).ptr;
}

void AppendNumber(std::string& out, long long value) {
  char digits[kMaxNumberLength];
  out.append(digits, PutNumber(digits, value));
}

}  // namespace quolvarn
