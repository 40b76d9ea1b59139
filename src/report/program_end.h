// Every way out of a program's run as one ProgramExit, so that main ends
// the same way whatever happened: the run's own end, the failure stop or
// Ctrl-Break, and any other exception, which would otherwise end the
// program without unwinding and leave the terminal raw. A failed
// allocation ends as DOS ends on a heap overflow.
#ifndef QUOLVARN_REPORT_PROGRAM_END_H_
#define QUOLVARN_REPORT_PROGRAM_END_H_

#include <utility>

#include "base/program_exit.h"

namespace quolvarn {

// "Runtime error 203 at SSSS:OOOO." on standard output, as DOS has it.
inline constexpr int kHeapOverflowExitCode = 203;
// Any other exception: a line on standard error saying what happened.
inline constexpr int kUnexpectedErrorExitCode = 70;

// Inside a catch block: the end for the exception being handled. A
// ProgramExit is itself; std::bad_alloc the heap overflow (exit 203);
// anything else exit 70 with "stopped by an unexpected error: " and what
// the exception says.
ProgramExit EndOfCaughtException() noexcept;

// Runs `body`, a callable giving back a ProgramExit, and gives back how it
// ended whichever way. Everything it made is unwound by then.
template <typename Body>
ProgramExit EndOf(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return EndOfCaughtException();
  }
}

}  // namespace quolvarn

#endif  // QUOLVARN_REPORT_PROGRAM_END_H_
