#include <windows.h>

#include "platform/cancellation_token.h"

namespace romwriter {

CancellationToken::CancellationToken() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

void CancellationToken::CloseEvent::operator()(void* event) const noexcept { CloseHandle(event); }

// The console runs its control handlers on a thread of their own, where setting an event is
// allowed.
void CancellationToken::Cancel(int reason) noexcept {
  int none = 0;
  if (!reason_.compare_exchange_strong(none, reason)) return;
  if (event_) SetEvent(event_.get());
}

}  // namespace romwriter
