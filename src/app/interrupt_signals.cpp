#include "app/interrupt_signals.h"

namespace romwriter::cli {
namespace {

// The one token the handlers set; a signal handler can reach nothing else.
CancellationToken* gInterruptToken = nullptr;

void SetInterruptToken(int signal) { gInterruptToken->Cancel(signal); }

}  // namespace

InterruptSignals::InterruptSignals(CancellationToken& token) {
  gInterruptToken = &token;
  struct sigaction action {};
  action.sa_handler = SetInterruptToken;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting on the terminal ends as unanswered.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &previousInt_);
  sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptSignals::~InterruptSignals() {
  sigaction(SIGINT, &previousInt_, nullptr);
  sigaction(SIGTERM, &previousTerm_, nullptr);
  gInterruptToken = nullptr;
}

int InterruptedExitStatus(const CancellationToken& token) { return 128 + token.Reason(); }

}  // namespace romwriter::cli
