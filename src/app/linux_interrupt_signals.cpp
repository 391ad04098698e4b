#include <pthread.h>
#include <signal.h>

#include "app/interrupt_signals.h"

namespace romwriter::cli {
namespace {

// The one token the handlers set; a signal handler can reach nothing else.
CancellationToken* gInterruptToken = nullptr;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

void SetInterruptToken(int signal) { gInterruptToken->Cancel(signal); }

}  // namespace

InterruptSignals::InterruptSignals(CancellationToken& token) {
  gInterruptToken = &token;
  struct sigaction action {};
  action.sa_handler = SetInterruptToken;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting on the terminal ends as unanswered.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &gPreviousInt);
  sigaction(SIGTERM, &action, &gPreviousTerm);
}

InterruptSignals::~InterruptSignals() {
  sigaction(SIGINT, &gPreviousInt, nullptr);
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
  gInterruptToken = nullptr;
}

namespace {

void MaskInterruptSignals(int how) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(how, &signals, nullptr);
}

}  // namespace

InterruptSignalsElsewhere::InterruptSignalsElsewhere() { MaskInterruptSignals(SIG_BLOCK); }

// A signal that came meanwhile and that no other thread took is handled now.
InterruptSignalsElsewhere::~InterruptSignalsElsewhere() { MaskInterruptSignals(SIG_UNBLOCK); }

}  // namespace romwriter::cli
