/*
 * Builds the 256 standard DAC entries at compile time and starts a new palette as a copy of them.
 * The table is filled in index order: 16 text colours, 16 greys, 216 ring colours and a black
 * tail. Standard() hands out that one constant table, so changes to a palette's own entries leave
 * it as it was.
 */
#include "console/dac_palette.h"

namespace quolvarn {
namespace {

constexpr std::array<Rgb6, 256> MakeStandard() {
  std::array<Rgb6, 256> table{};
  // The sixteen text colours.
  constexpr uint8_t kText[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
      {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) {
    table[i] = {kText[i][0], kText[i][1], kText[i][2]};
  }
  // A grey ramp.
  constexpr uint8_t kGrey[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) table[16 + i] = {kGrey[i], kGrey[i], kGrey[i]};
  // Nine hue rings of 24: three intensities, three saturations each, every
  // ring running from blue through red, yellow, green and cyan.
  constexpr uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  constexpr uint8_t kRing[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
      {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
      {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
      {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  // Nine rings of 24 take entries 32 to 247; a tenth would need 271 and no longer compile.
  int index = 32;
  for (const auto& levels : kLevels) {
    for (const auto& step : kRing) {
      // A step picks the ring's levels by number: {4, 1, 0} in the first ring gives {63, 16, 0}.
      table[index++] = {levels[step[0]], levels[step[1]], levels[step[2]]};
    }
  }
  // Entries 248 to 255 stay black.
  return table;
}

}  // namespace

DacPalette::DacPalette() : entries_(Standard()) {}

const std::array<Rgb6, 256>& DacPalette::Standard() {
  static constexpr std::array<Rgb6, 256> kStandard = MakeStandard();
  return kStandard;
}

}  // namespace quolvarn
