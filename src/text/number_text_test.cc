/*
 * Runs each value through both the appending and the buffer form and expects the same digits.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace quolvarn {
namespace {

TEST(AppendNumber, DecimalDigitsBehindWhatIsThere) {
  const struct {
    long long value;
    const char* text;
  } cases[] = {{0, "x0"},     {7, "x7"},
               {255, "x255"}, {16777215, "x16777215"},
               {-42, "x-42"}, {LLONG_MIN, "x-9223372036854775808"}};
  for (const auto& c : cases) {
    std::string out = "x";
    AppendNumber(out, c.value);
    EXPECT_EQ(out, c.text);
    // LLONG_MIN leaves no byte for a terminator, so the string is built from the start and the
    // returned end.
    char buffer[kMaxNumberLength];
    EXPECT_EQ("x" + std::string(buffer, PutNumber(buffer, c.value)), c.text);
  }
}

}  // namespace
}  // namespace quolvarn
