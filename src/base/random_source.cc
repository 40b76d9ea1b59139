#include "base/random_source.h"

#include "base/clock.h"

namespace quolvarn {

void TimeSeededRandom::Randomize() {
  seed_ = static_cast<uint32_t>(TimeOfDayMicros());
}

int TimeSeededRandom::Random(int n) {
  // A linear congruential generator; the high bits carry the draw.
  seed_ = seed_ * 134775813u + 1u;
  return static_cast<int>(
      (static_cast<uint64_t>(seed_) * static_cast<uint64_t>(n)) >> 32);
}

int FixedRandom::Random(int n) {
  if (values_.empty()) return 0;
  const int value = values_[next_++ % values_.size()];
  return ((value % n) + n) % n;
}

}  // namespace quolvarn
