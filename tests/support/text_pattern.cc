/*
 * Matches text against small fixed-length patterns. A pattern is first parsed into steps, each a
 * set of bytes and a repeat count; the text is then checked byte by byte against them. Since the
 * steps fix the length, no backtracking is needed, and matching an ending means checking just the
 * last bytes.
 */
#include "tests/support/text_pattern.h"

#include <bitset>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace quolvarn::testing {
namespace {

// One step of a pattern: a character out of `allowed`, `count` times.
struct Step {
  std::bitset<256> allowed;
  size_t count = 1;
};

std::vector<Step> Parse(std::string_view pattern) {
  std::vector<Step> steps;
  for (size_t at = 0; at < pattern.size();) {
    Step step;
    if (pattern[at] == '[') {
      const size_t end = pattern.find(']', at + 1);
      if (end == std::string_view::npos) {
        throw std::invalid_argument("unclosed [ in a test pattern");
      }
      // Inside a set a backslash is an ordinary member and the first "]" closes it. A "-" makes a
      // range only between two characters, so in "[a-]" it stands for itself.
      for (size_t i = at + 1; i < end; ++i) {
        const auto from = static_cast<unsigned char>(pattern[i]);
        auto to = from;
        if (i + 2 < end && pattern[i + 1] == '-') {
          to = static_cast<unsigned char>(pattern[i + 2]);
          i += 2;
        }
        // The counter is wider than a byte, so a range that ends at 255 still stops.
        for (unsigned c = from; c <= to; ++c) step.allowed.set(c);
      }
      at = end + 1;
    } else {
      if (pattern[at] == '\\' && at + 1 < pattern.size()) ++at;
      step.allowed.set(static_cast<unsigned char>(pattern[at]));
      ++at;
    }
    if (at < pattern.size() && pattern[at] == '{') {
      const size_t end = pattern.find('}', at + 1);
      if (end == std::string_view::npos) {
        throw std::invalid_argument("unclosed { in a test pattern");
      }
      // The substring includes the closing brace, where stoul stops: "4}" gives 4.
      step.count = std::stoul(std::string(pattern.substr(at + 1, end - at)));
      at = end + 1;
    }
    steps.push_back(step);
  }
  return steps;
}

size_t LengthOf(const std::vector<Step>& steps) {
  size_t length = 0;
  for (const Step& step : steps) length += step.count;
  return length;
}

bool Fits(std::string_view text, const std::vector<Step>& steps) {
  // Equal lengths keep text[at] within bounds in the loop below.
  if (text.size() != LengthOf(steps)) return false;
  size_t at = 0;
  for (const Step& step : steps) {
    for (size_t i = 0; i < step.count; ++i, ++at) {
      if (!step.allowed.test(static_cast<unsigned char>(text[at]))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool MatchesPattern(std::string_view text, std::string_view pattern) {
  return Fits(text, Parse(pattern));
}

bool EndsWithPattern(std::string_view text, std::string_view pattern) {
  const std::vector<Step> steps = Parse(pattern);
  const size_t length = LengthOf(steps);
  // Checked first, or the subtraction would wrap around for a short text.
  return text.size() >= length &&
         Fits(text.substr(text.size() - length), steps);
}

std::string StopLinePattern(int code) {
  char number[16] = "[0-9]{3}";
  // Padded to three digits, so code 5 gives "005".
  if (code >= 0) std::snprintf(number, sizeof number, "%03d", code);
  return std::string("Runtime error ") + number +
         " at [0-9A-F]{4}:[0-9A-F]{4}.\r\n";
}

}  // namespace quolvarn::testing
