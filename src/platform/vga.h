// The colour adapter's ports over the console's DAC: 0x3DA input status
// (bit 3 during vertical retrace, 70 retraces a second), 0x3C7 and 0x3C8
// the read and write indices, 0x3C9 the data (red, green, blue in turn).
// Waiting for a retrace sleeps; the console is shown at each retrace.
#ifndef QUOLVARN_PLATFORM_VGA_H_
#define QUOLVARN_PLATFORM_VGA_H_

#include <cstdint>

#include "platform/console.h"

namespace quolvarn {

class VgaPorts {
 public:
  explicit VgaPorts(Console& console);
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

 private:
  Console& console_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_PLATFORM_VGA_H_
