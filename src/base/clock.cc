/*
 * RealClock reads and sleeps on one monotonic scale, so setting the system's time moves no
 * deadline; only TimeOfDayMicros follows the wall clock.
 */
#include "base/clock.h"

#include <sys/time.h>
#include <time.h>

namespace quolvarn {

int64_t RealClock::NowMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void RealClock::SleepUntilMicros(int64_t deadline) {
  if (deadline <= NowMicros()) return;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(deadline / 1000000);
  // The remainder keeps tv_nsec below one second: 2500000 gives 2 s and 500000000 ns.
  ts.tv_nsec = static_cast<long>((deadline % 1000000) * 1000);
  // One try: a signal ends the sleep early so that Ctrl-Break is seen.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

void VirtualClock::SleepUntilMicros(int64_t deadline) {
  // A deadline already past counts as a sleep of 0, so the clock is not turned back here.
  const int64_t duration = deadline > now_ ? deadline - now_ : 0;
  if (record_sleeps_) sleeps_.push_back(duration);
  now_ += duration;
}

int64_t TimeOfDayMicros() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  tm local;
  time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &local);
  return ((static_cast<int64_t>(local.tm_hour) * 60 + local.tm_min) * 60 +
          local.tm_sec) *
             1000000 +
         tv.tv_usec;
}

}  // namespace quolvarn
