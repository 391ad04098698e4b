#pragma once

#include "platform/cancellation_token.h"

namespace romwriter::cli {

// While it lives, Ctrl-C (SIGINT), SIGTERM and SIGHUP set the token instead of ending the
// program, so that a writer command stops at its next wait and closes its port as on any other
// way out. A second signal of the same kind ends the program at once, as it would without
// this; a signal that was ignored when the program started stays ignored. On Windows the
// console's Ctrl+C and Ctrl+Break do the same, as SIGINT. Only one may live at a time.
class InterruptSignals {
 public:
  explicit InterruptSignals(CancellationToken& token);
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;
};

// While it lives, the calling thread takes none of the signals above, so they reach the thread
// the operation runs on: a question waiting there on the terminal then ends as unanswered, as
// it does when the operation runs on the thread that takes them. Made before the operation's
// thread starts, which inherits it and so calls TakeInterruptSignals first: a signal taken by
// the calling thread in between would leave the question waiting. Windows calls its console
// handler on a thread of its own, so there both do nothing.
class InterruptSignalsElsewhere {
 public:
  InterruptSignalsElsewhere();
  ~InterruptSignalsElsewhere();
  InterruptSignalsElsewhere(const InterruptSignalsElsewhere&) = delete;
  InterruptSignalsElsewhere& operator=(const InterruptSignalsElsewhere&) = delete;
};

// The calling thread takes the signals above again.
void TakeInterruptSignals();

// 128 plus the signal's number, as a shell reports a program that the signal ended: 130 for
// Ctrl-C, 143 for SIGTERM, 129 for SIGHUP.
inline int InterruptedExitStatus(const CancellationToken& token) { return 128 + token.Reason(); }

}  // namespace romwriter::cli
