// Ctrl-Break: SIGINT, SIGTERM and SIGHUP only raise a flag; the console
// honours it at its next operation. This flag is the program's one mutable
// global, since a signal handler can reach nothing else.
#ifndef QUOLVARN_BASE_BREAK_FLAG_H_
#define QUOLVARN_BASE_BREAK_FLAG_H_

#include <csignal>

namespace quolvarn {

namespace break_flag_internal {
// Raised by the handlers; read through BreakRequested() only. It is looked
// at before every console operation, so the look is a load, not a call.
extern volatile std::sig_atomic_t g_break_requested;
}  // namespace break_flag_internal

// Installs the handlers without SA_RESTART, so that a blocking read or sleep
// returns early and the flag is seen at once; SIGALRM's too, which ends
// within a second a wait that began just after the signal.
void InstallBreakHandlers();
// What every program here sets up first: a full disk or a file-size limit
// comes back as an error number instead of killing the program half-way
// (SIGXFSZ ignored); with `closed_pipe_is_an_error`, a reader that went
// away too (SIGPIPE ignored); then the break handlers.
void InstallProgramSignals(bool closed_pipe_is_an_error);
inline bool BreakRequested() {
  return break_flag_internal::g_break_requested != 0;
}
void RequestBreak();  // what the handler does; for tests
void ClearBreak();    // for tests

}  // namespace quolvarn

#endif  // QUOLVARN_BASE_BREAK_FLAG_H_
