// The colour adapter's ports over the console's DAC: 0x3DA input status
// (bit 3 during vertical retrace, 70 retraces a second), 0x3C7 and 0x3C8
// the read and write indices, 0x3C9 the data (red, green, blue in turn).
// Waiting for a retrace sleeps; the console is shown at each retrace.
#ifndef QUOLVARN_CONSOLE_VGA_H_
#define QUOLVARN_CONSOLE_VGA_H_

#include <cstdint>

#include "console/console.h"

namespace quolvarn {

class VgaPorts {
 public:
  static constexpr uint16_t kInputStatus = 0x3DA;
  static constexpr uint16_t kDacReadIndex = 0x3C7;
  static constexpr uint16_t kDacWriteIndex = 0x3C8;
  static constexpr uint16_t kDacData = 0x3C9;
  static constexpr uint8_t kRetraceBit = 0x08;
  static constexpr int64_t kRetracesPerSecond = 70;
  // How long bit 3 stays set: the two lines of vertical sync at the
  // adapter's 31.5 kHz line rate.
  static constexpr int64_t kRetraceMicros = 64;

  explicit VgaPorts(Console& console);
  VgaPorts(const VgaPorts&) = delete;
  VgaPorts& operator=(const VgaPorts&) = delete;

  // A read of the input status that would give the same retrace bit as the
  // read before it first sleeps until the bit changes, so that a polling
  // loop waits without spinning. A read that sees a retrace begin shows the
  // console (and so honours a pending Ctrl-Break). Of the DAC's ports only
  // the data port is read back; the others, like ports without a device,
  // read as 0xFF.
  uint8_t In(uint16_t port);
  // Writes to ports without a device are ignored.
  void Out(uint16_t port, uint8_t value);

  // The start of the retrace that is under way at `micros`, or of the last
  // one before it, on the console's clock.
  static int64_t RetraceStartAtOrBefore(int64_t micros);
  static bool InRetrace(int64_t micros);

 private:
  uint8_t ReadStatus();

  Console& console_;
  int last_status_bit_ = -1;  // -1: not read yet
  uint8_t read_index_ = 0;
  int read_component_ = 0;
  uint8_t write_index_ = 0;
  int write_component_ = 0;
  uint8_t written_[3] = {0, 0, 0};
};

}  // namespace quolvarn

#endif  // QUOLVARN_CONSOLE_VGA_H_
