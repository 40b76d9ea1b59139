// What a running child process is doing, read from /proc, so that a test
// acts at a chosen point of a run (waiting for a lock, its signal handlers
// installed, so much read) instead of at a guessed moment.
#ifndef QUOLVARN_TESTS_SUPPORT_PROCESS_STATE_H_
#define QUOLVARN_TESTS_SUPPORT_PROCESS_STATE_H_

#include <sys/types.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/wait_until.h"

namespace quolvarn::testing {

// Whether process `pid` waits for a lock held by another (the kernel lists
// such a waiter with "->" in /proc/locks).
inline bool WaitsForLock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string mark(1, ' ');
  mark += std::to_string(pid);
  mark += ' ';
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos &&
        line.find(mark) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Whether process `pid` has a handler installed for `signal`.
inline bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const uint64_t mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (signal - 1)) & 1;
    }
  }
  return false;
}

// Whether process `pid` waits inside system call `number` (SYS_openat...).
inline bool WaitsInSystemCall(pid_t pid, long number) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long current = -1;
  return static_cast<bool>(call >> current) && current == number;
}

// How many bytes process `pid` has read so far.
inline uint64_t BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("rchar:", 0) == 0) return std::stoull(line.substr(6));
  }
  return 0;
}

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_PROCESS_STATE_H_
