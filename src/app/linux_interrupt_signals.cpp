#include <pthread.h>
#include <signal.h>

#include <array>

#include "app/interrupt_signals.h"

namespace romwriter::cli {
namespace {

// A closed terminal or a dropped ssh session hangs up the command: it stops as on Ctrl-C.
constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

// The one token the handlers set; a signal handler can reach nothing else.
CancellationToken* gInterruptToken = nullptr;
std::array<struct sigaction, kStopSignals.size()> gPrevious{};

void SetInterruptToken(int signal) { gInterruptToken->Cancel(signal); }

}  // namespace

InterruptSignals::InterruptSignals(CancellationToken& token) {
  gInterruptToken = &token;
  struct sigaction action {};
  action.sa_handler = SetInterruptToken;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting on the terminal ends as unanswered.
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], nullptr, &gPrevious[i]);
    // A signal ignored by whoever started us stays ignored, as the shell meant for a job it
    // put in the background: the terminal's Ctrl-C is not for it.
    if (gPrevious[i].sa_handler == SIG_IGN) continue;
    sigaction(kStopSignals[i], &action, nullptr);
  }
}

InterruptSignals::~InterruptSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &gPrevious[i], nullptr);
  }
  gInterruptToken = nullptr;
}

namespace {

void MaskInterruptSignals(int how) {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kStopSignals) sigaddset(&signals, signal);
  pthread_sigmask(how, &signals, nullptr);
}

}  // namespace

InterruptSignalsElsewhere::InterruptSignalsElsewhere() { MaskInterruptSignals(SIG_BLOCK); }

// A signal that came meanwhile and that no other thread took is handled now.
InterruptSignalsElsewhere::~InterruptSignalsElsewhere() { MaskInterruptSignals(SIG_UNBLOCK); }

void TakeInterruptSignals() { MaskInterruptSignals(SIG_UNBLOCK); }

}  // namespace romwriter::cli
