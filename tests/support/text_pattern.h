// Text a test knows only in shape, not byte for byte: a stop line's code
// address, a temporary file's random name. A pattern is plain text in which
// "[...]" stands for one character of a set ("[0-9A-F]", ranges and single
// characters) and "{n}" after a character or a set repeats it n times; a
// backslash makes the next character plain. Every pattern has one length.
#ifndef QUOLVARN_TESTS_SUPPORT_TEXT_PATTERN_H_
#define QUOLVARN_TESTS_SUPPORT_TEXT_PATTERN_H_

#include <string>
#include <string_view>

namespace quolvarn::testing {

// Whether all of `text` has the shape `pattern` gives.
bool MatchesPattern(std::string_view text, std::string_view pattern);
// Whether `text` ends in text of that shape.
bool EndsWithPattern(std::string_view text, std::string_view pattern);

// The line a failure stop writes to standard output, "Runtime error 005 at
// 1A2B:3C4D.\r\n", as a pattern: of that code (three digits), or of any
// code when `code` is negative.
std::string StopLinePattern(int code = -1);

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_TEXT_PATTERN_H_
