/*
 * Polls a condition up to a deadline on the monotonic clock, which setting the system's date does
 * not move.
 */
#include "tests/support/wait_until.h"

#include <time.h>

#include <cstdint>

namespace quolvarn::testing {
namespace {

int64_t NowMilliseconds() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& ready, int timeout_ms,
               int step_ms) {
  const int64_t deadline = NowMilliseconds() + timeout_ms;
  while (NowMilliseconds() < deadline) {
    if (ready()) return true;
    if (step_ms > 0) {
      // nanosleep rejects a tv_nsec of a full second, so 1500 ms becomes 1 s and 500000000 ns.
      const timespec pause = {step_ms / 1000, (step_ms % 1000) * 1000000L};
      nanosleep(&pause, nullptr);
    }
  }
  return ready();
}

}  // namespace quolvarn::testing
