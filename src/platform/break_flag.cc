/*
 * SIGINT, SIGTERM and SIGHUP all set one flag here, and the handler does nothing else, so the
 * program stops only where its own code asks BreakRequested, for instance after a wait that ended
 * with EINTR.
 */
#include "platform/break_flag.h"

#include <signal.h>

#include <csignal>

namespace quolvarn {
namespace {

volatile std::sig_atomic_t g_break_requested = 0;

void OnBreakSignal(int) { g_break_requested = 1; }

}  // namespace

void InstallBreakHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: waits end early with EINTR
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool BreakRequested() { return g_break_requested != 0; }
void RequestBreak() { g_break_requested = 1; }
void ClearBreak() { g_break_requested = 0; }

}  // namespace quolvarn
