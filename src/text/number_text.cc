#include "text/number_text.h"

#include <charconv>

namespace quolvarn {

void AppendNumber(std::string& out, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace quolvarn
