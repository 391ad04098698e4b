/*
 * Watches the slave device with inotify and, on each update, drains the queued open and close
 * events to count the current openers and the openers' completed departures.
 */
#include "virtualwriter/port_openings.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace romwriter::virtualwriter {

std::optional<PortOpenings> PortOpenings::Watch(const std::string& slavePath) {
  UniqueFd inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!inotify || ::inotify_add_watch(inotify.get(), slavePath.c_str(), IN_OPEN | IN_CLOSE) < 0) {
    return std::nullopt;
  }
  return PortOpenings(std::move(inotify));
}

void PortOpenings::update() {
  // Aligned so event headers can be read from it; the outer loop rereads until the queue is empty,
  // so one fill need not hold every event.
  alignas(inotify_event) std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t got = ::read(inotify_.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    // The descriptor is non-blocking, so an empty queue ends the drain with an error here instead
    // of blocking.
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer.data() + at, sizeof event);
      // Each record is the fixed header followed by len name bytes, so the step skips any name to
      // reach the next header.
      at += static_cast<ssize_t>(sizeof event + event.len);
      // Example: open, open, close, close moves openers 1, 2, 1, 0, and only reaching 0 adds a
      // departure.
      if (event.mask & IN_OPEN) ++openers_;
      // A closing whose opening came before the watch is not the program's.
      if ((event.mask & IN_CLOSE) && openers_ > 0 && --openers_ == 0) ++departures_;
    }
  }
}

}  // namespace romwriter::virtualwriter
