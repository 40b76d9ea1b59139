#include "screens/palette_fade.h"

#include <cstdint>

namespace quolvarn {
namespace {

// The mode set brings the standard palette back on a blank screen.
void EndFade(Console& console) {
  console.ResetTextMode(3);
  console.Refresh();
}

}  // namespace

bool SkipUnseenFade(Console& console) {
  // Nobody can see the palette of an unattended run: only the end state
  // matters, and it is the same without the passes.
  if (console.visible()) return false;
  EndFade(console);
  return true;
}

void FadePalette(Console& console, VgaPorts& vga) {
  if (SkipUnseenFade(console)) return;
  constexpr uint16_t kStatus = VgaPorts::kInputStatus;
  constexpr uint8_t kRetrace = VgaPorts::kRetraceBit;
  for (int16_t pass = 63; pass >= 0; --pass) {
    // A retrace under way ends first, so that every pass starts at the
    // beginning of one. These polls sleep inside the port.
    while (vga.In(kStatus) & kRetrace) {
    }
    while (!(vga.In(kStatus) & kRetrace)) {
    }
    for (int entry = 0; entry <= 255; ++entry) {
      vga.Out(VgaPorts::kDacReadIndex, static_cast<uint8_t>(entry));
      int16_t red = vga.In(VgaPorts::kDacData);
      int16_t green = vga.In(VgaPorts::kDacData);
      int16_t blue = vga.In(VgaPorts::kDacData);
      if (red > 0) --red;
      if (green > 0) --green;
      if (blue > 0) --blue;
      vga.Out(VgaPorts::kDacWriteIndex, static_cast<uint8_t>(entry));
      vga.Out(VgaPorts::kDacData, static_cast<uint8_t>(red));
      vga.Out(VgaPorts::kDacData, static_cast<uint8_t>(green));
      vga.Out(VgaPorts::kDacData, static_cast<uint8_t>(blue));
    }
  }
  EndFade(console);
}

}  // namespace quolvarn
