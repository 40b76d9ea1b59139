// The colour adapter's DAC: 256 entries of red, green and blue, 6 bits each.
// Text colour c is shown in the colour of entry c. The terminal renderer
// takes every colour from here, so a palette fade only changes these
// entries and the screen follows.
#ifndef QUOLVARN_CONSOLE_DAC_PALETTE_H_
#define QUOLVARN_CONSOLE_DAC_PALETTE_H_

#include <array>
#include <cstdint>

namespace quolvarn {

struct Rgb6 {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// The 8-bit level (0 to 255) a terminal or a web page shows for a 6-bit
// DAC level (0 to 63), the top two bits ignored.
constexpr int EightBitLevel(uint8_t six_bits) {
  return (six_bits & 0x3F) * 255 / 63;
}

class DacPalette {
 public:
  // The adapter's standard palette, as after a mode set.
  DacPalette();
  static const std::array<Rgb6, 256>& Standard();

  const Rgb6& entry(int index) const { return entries_[index & 0xFF]; }
  void set_entry(int index, Rgb6 value) { entries_[index & 0xFF] = value; }
  void Reset() { entries_ = Standard(); }

 private:
  std::array<Rgb6, 256> entries_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_CONSOLE_DAC_PALETTE_H_
