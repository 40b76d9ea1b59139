// Random choices, seeded from the time of day at the moment of the choice.
// Behind an interface so that tests fix the draw.
#ifndef QUOLVARN_BASE_RANDOM_SOURCE_H_
#define QUOLVARN_BASE_RANDOM_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quolvarn {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Seeds the generator from the time of day.
  virtual void Randomize() = 0;
  // A uniformly drawn integer from 0 to n - 1 (n > 0).
  virtual int Random(int n) = 0;
};

class TimeSeededRandom final : public RandomSource {
 public:
  void Randomize() override;
  int Random(int n) override;

 private:
  uint32_t seed_ = 0;
};

// Hands out the given values in turn (each taken mod n), for tests.
class FixedRandom final : public RandomSource {
 public:
  explicit FixedRandom(std::vector<int> values) : values_(std::move(values)) {}
  void Randomize() override { ++randomizes_; }
  int Random(int n) override;
  int randomizes() const { return randomizes_; }

 private:
  std::vector<int> values_;
  size_t next_ = 0;
  int randomizes_ = 0;
};

}  // namespace quolvarn

#endif  // QUOLVARN_BASE_RANDOM_SOURCE_H_
