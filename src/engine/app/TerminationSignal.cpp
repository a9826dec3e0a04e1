/*
 * Keeps one process-wide flag that SIGTERM raises and ordinary code polls and clears, and puts the
 * earlier signal action back on removal.
 */
#include "engine/app/TerminationSignal.h"

#include <csignal>

namespace engine {
namespace {
volatile std::sig_atomic_t g_requested = 0;
struct sigaction g_previous {};
bool g_installed = false;

void OnTerm(int) { g_requested = 1; }
}  // namespace

bool TerminationSignal::Install() {
  if (g_installed) return true;
  struct sigaction action {};
  action.sa_handler = OnTerm;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART, a signal arriving during a blocking system call could make that call fail
  // with EINTR.
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGTERM, &action, &g_previous) != 0) return false;
  g_installed = true;
  return true;
}

void TerminationSignal::Uninstall() {
  if (!g_installed) return;
  sigaction(SIGTERM, &g_previous, nullptr);
  g_installed = false;
}

bool TerminationSignal::Requested() { return g_requested != 0; }
void TerminationSignal::Clear() { g_requested = 0; }

}  // namespace engine
