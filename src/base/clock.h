// Time for pauses, the retrace clock and the random seed. The real clock
// sleeps; the virtual one only moves its hands, which makes an unattended
// run take no time and lets tests check every wait.
#ifndef QUOLVARN_BASE_CLOCK_H_
#define QUOLVARN_BASE_CLOCK_H_

#include <cstdint>
#include <vector>

namespace quolvarn {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time in microseconds.
  virtual int64_t NowMicros() = 0;
  // Sleeps until NowMicros() >= deadline, or less when a signal arrives
  // (the caller checks the break flag).
  virtual void SleepUntilMicros(int64_t deadline) = 0;
};

class RealClock final : public Clock {
 public:
  int64_t NowMicros() override;
  void SleepUntilMicros(int64_t deadline) override;
};

// Time passes only when somebody sleeps. Every sleep is recorded, unless
// told otherwise (an unattended run has no use for the list).
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(bool record_sleeps = true)
      : record_sleeps_(record_sleeps) {}
  int64_t NowMicros() override { return now_; }
  void SleepUntilMicros(int64_t deadline) override;
  void Advance(int64_t micros) { now_ += micros; }
  // The lengths of all sleeps so far, in microseconds.
  const std::vector<int64_t>& sleeps() const { return sleeps_; }

 private:
  bool record_sleeps_;
  int64_t now_ = 0;
  std::vector<int64_t> sleeps_;
};

// Microseconds since midnight, local time: the random seed's source.
int64_t TimeOfDayMicros();

}  // namespace quolvarn

#endif  // QUOLVARN_BASE_CLOCK_H_
