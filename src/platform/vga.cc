#include "platform/vga.h"

namespace quolvarn {

// Placeholder until the adapter lands.
VgaPorts::VgaPorts(Console& console) : console_(console) {}
uint8_t VgaPorts::In(uint16_t) { return 0; }
void VgaPorts::Out(uint16_t, uint8_t) {}

}  // namespace quolvarn
