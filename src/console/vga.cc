#include "console/vga.h"

namespace quolvarn {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;

// Retrace k begins at the first whole microsecond at or after k / 70 s.
int64_t RetraceStart(int64_t k) {
  const int64_t scaled = k * kMicrosPerSecond;
  const int64_t start = scaled / VgaPorts::kRetracesPerSecond;
  return start * VgaPorts::kRetracesPerSecond < scaled ? start + 1 : start;
}

int64_t RetraceNumber(int64_t micros) {
  const int64_t scaled = micros * VgaPorts::kRetracesPerSecond;
  const int64_t k = scaled / kMicrosPerSecond;
  return k * kMicrosPerSecond > scaled ? k - 1 : k;  // floor, also below 0
}

// The next moment after `micros` at which the retrace bit changes.
int64_t NextEdgeAfter(int64_t micros) {
  const int64_t start = VgaPorts::RetraceStartAtOrBefore(micros);
  if (micros < start + VgaPorts::kRetraceMicros) {
    return start + VgaPorts::kRetraceMicros;
  }
  return RetraceStart(RetraceNumber(micros) + 1);
}

}  // namespace

VgaPorts::VgaPorts(Console& console) : console_(console) {}

int64_t VgaPorts::RetraceStartAtOrBefore(int64_t micros) {
  return RetraceStart(RetraceNumber(micros));
}

bool VgaPorts::InRetrace(int64_t micros) {
  return micros < RetraceStartAtOrBefore(micros) + kRetraceMicros;
}

uint8_t VgaPorts::ReadStatus() {
  Clock& clock = console_.clock();
  const int64_t now = clock.NowMicros();
  int bit = InRetrace(now) ? 1 : 0;
  if (bit == last_status_bit_) {
    // Polling cannot see anything new before the next edge: sleep there.
    const int64_t edge = NextEdgeAfter(now);
    while (clock.NowMicros() < edge) {
      clock.SleepUntilMicros(edge);
      console_.CheckBreak();
    }
    // The edge has been reached, so the bit has changed even when the sleep
    // overran a short retrace; the next read sees the state of its moment.
    bit = 1 - last_status_bit_;
  }
  const bool retrace_began = bit == 1 && last_status_bit_ == 0;
  last_status_bit_ = bit;
  // The palette as it stands goes on the screen at the start of a frame.
  if (retrace_began) console_.RefreshMoving();
  return bit == 1 ? kRetraceBit : 0;
}

uint8_t VgaPorts::In(uint16_t port) {
  switch (port) {
    case kInputStatus:
      return ReadStatus();
    case kDacData: {
      const Rgb6& entry = console_.dac().entry(read_index_);
      const uint8_t components[3] = {entry.red, entry.green, entry.blue};
      const uint8_t value = components[read_component_];
      if (++read_component_ == 3) {
        read_component_ = 0;
        ++read_index_;  // wraps from 255 to 0, as the adapter's does
      }
      return value;
    }
    default:
      return 0xFF;
  }
}

void VgaPorts::Out(uint16_t port, uint8_t value) {
  switch (port) {
    case kDacReadIndex:
      read_index_ = value;
      read_component_ = 0;
      break;
    case kDacWriteIndex:
      write_index_ = value;
      write_component_ = 0;
      break;
    case kDacData:
      // The DAC keeps 6 bits and takes the entry once blue has come.
      written_[write_component_] = value & 0x3F;
      if (++write_component_ == 3) {
        write_component_ = 0;
        console_.dac().set_entry(write_index_,
                                 {written_[0], written_[1], written_[2]});
        ++write_index_;
        console_.MarkPaletteChanged();
      }
      break;
    default:
      break;
  }
}

}  // namespace quolvarn
