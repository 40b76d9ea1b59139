#include "config/input_field.h"

namespace quolvarn {

// Placeholder until the field editor lands.
void InputField(Console&, int16_t, int16_t, int16_t, int, int, std::string,
                char, std::string&) {}

}  // namespace quolvarn
