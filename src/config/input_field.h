// One fixed-width field of the text screen: drawn, flashed, typed into at
// its end, and handed back when Enter is pressed or its last cell filled.
#ifndef QUOLVARN_CONFIG_INPUT_FIELD_H_
#define QUOLVARN_CONFIG_INPUT_FIELD_H_

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace quolvarn {

void InputField(Console& console, int16_t x, int16_t y, int16_t max_len,
                int foreground, int background, std::string fill, char mode,
                std::string& value);

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_INPUT_FIELD_H_
