#include "base/break_flag.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace quolvarn {

namespace break_flag_internal {
volatile std::sig_atomic_t g_break_requested = 0;
}  // namespace break_flag_internal

namespace {

using break_flag_internal::g_break_requested;

// A wait that begins just after the break signal (it landed between the
// program's look at the flag and the call that waits) would never see it.
// So the signal also asks for SIGALRM a second later, and every second
// after while the break stands: that ends such a wait with EINTR, and the
// waits' loops then see the flag.
void OnAlarm(int) {
  if (g_break_requested != 0) alarm(1);
}

void OnBreakSignal(int) {
  g_break_requested = 1;
  alarm(1);
}

}  // namespace

void InstallBreakHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnBreakSignal;  // the mask stays empty, as zeroed
  action.sa_flags = 0;  // no SA_RESTART: waits end early with EINTR
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  action.sa_handler = OnAlarm;
  sigaction(SIGALRM, &action, nullptr);
}

void InstallProgramSignals(bool closed_pipe_is_an_error) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, nullptr);
  if (closed_pipe_is_an_error) sigaction(SIGPIPE, &ignore, nullptr);
  InstallBreakHandlers();
}

void RequestBreak() { g_break_requested = 1; }
void ClearBreak() { g_break_requested = 0; }

}  // namespace quolvarn
