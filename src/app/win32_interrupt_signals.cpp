#include <windows.h>

#include <atomic>
#include <csignal>

#include "app/interrupt_signals.h"

namespace romwriter::cli {
namespace {

// The one token the handler sets. The console calls the handler on a thread of its own.
std::atomic<CancellationToken*> gInterruptToken = nullptr;

BOOL WINAPI SetInterruptToken(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  CancellationToken* token = gInterruptToken.load();
  // The second Ctrl+C goes on to the system's handler, which ends the program.
  if (token == nullptr || token->IsCancelled()) return FALSE;
  token->Cancel(SIGINT);
  return TRUE;
}

}  // namespace

InterruptSignals::InterruptSignals(CancellationToken& token) {
  gInterruptToken = &token;
  SetConsoleCtrlHandler(SetInterruptToken, TRUE);
}

InterruptSignals::~InterruptSignals() {
  SetConsoleCtrlHandler(SetInterruptToken, FALSE);
  gInterruptToken = nullptr;
}

InterruptSignalsElsewhere::InterruptSignalsElsewhere() = default;
InterruptSignalsElsewhere::~InterruptSignalsElsewhere() = default;

void TakeInterruptSignals() {}

}  // namespace romwriter::cli
