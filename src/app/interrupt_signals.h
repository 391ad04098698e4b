#pragma once

#include <signal.h>

#include "platform/cancellation_token.h"

namespace romwriter::cli {

// While it lives, Ctrl-C (SIGINT) and SIGTERM set the token instead of ending the program, so
// that a writer command stops at its next wait and closes its port as on any other way out. A
// second signal of the same kind ends the program at once, as it would without this.
class InterruptSignals {
 public:
  explicit InterruptSignals(CancellationToken& token);
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// 128 plus the signal's number, as a shell reports a program that the signal ended: 130 for
// Ctrl-C, 143 for SIGTERM.
int InterruptedExitStatus(const CancellationToken& token);

}  // namespace romwriter::cli
