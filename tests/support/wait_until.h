// Waiting for something a test cannot see happen, a child process's or a
// terminal's state, by looking again and again up to a deadline: a run
// that never gets there is a failure, not a hang.
#ifndef QUOLVARN_TESTS_SUPPORT_WAIT_UNTIL_H_
#define QUOLVARN_TESTS_SUPPORT_WAIT_UNTIL_H_

#include <functional>

namespace quolvarn::testing {

// Waits until `ready` holds, asking it every `step_ms` milliseconds (0:
// again at once); false when `timeout_ms` pass first. `ready` is asked a
// last time at the deadline.
bool WaitUntil(const std::function<bool()>& ready, int timeout_ms = 10000,
               int step_ms = 1);

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_WAIT_UNTIL_H_
