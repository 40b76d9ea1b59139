// Numbers written out in decimal digits for the programs' outputs (escape
// sequences, web pages): the one formatter, without the locale.
#ifndef QUOLVARN_TEXT_NUMBER_TEXT_H_
#define QUOLVARN_TEXT_NUMBER_TEXT_H_

#include <string>

namespace quolvarn {

// Appends `value` in decimal digits, a minus sign before a negative one.
void AppendNumber(std::string& out, long long value);

}  // namespace quolvarn

#endif  // QUOLVARN_TEXT_NUMBER_TEXT_H_
