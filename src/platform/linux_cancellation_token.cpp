#include "platform/cancellation_token.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace romwriter {

CancellationToken::CancellationToken() : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void CancellationToken::Cancel(int reason) noexcept {
  int none = 0;
  if (!reason_.compare_exchange_strong(none, reason)) return;
  if (!event_) return;
  // A signal handler must leave errno as the interrupted code had it.
  const int savedErrno = errno;
  const std::uint64_t one = 1;
  (void)!::write(event_.get(), &one, sizeof one);
  errno = savedErrno;
}

}  // namespace romwriter
