#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace romwriter::virtualwriter {

// Tells when the program has closed the pseudo-terminal's slave. The writer holds the slave
// open itself, so that the master does not hang up while no program has the port; that
// also hides the program's going away from the line, which would otherwise leave the writer
// streaming into a port that nobody reads. The system reports every opening and closing of
// the device, so the writer counts the others' openings.
class PortOpenings {
 public:
  // Counts from now on: openings made before are not seen. Empty when the system cannot
  // watch the device; the writer then only sees a program go away on a line that hangs up.
  static std::optional<PortOpenings> Watch(const std::string& slavePath);

  // Readable when openings or closings are waiting to be taken in.
  int fd() const { return inotify_.get(); }
  // Takes in the openings and closings that have happened; never blocks.
  void update();
  // How often every other opener has closed the port, since the watch began.
  std::uint64_t departures() const { return departures_; }
  // Whether another program has the port open now, as far as update has taken in.
  bool held() const { return openers_ > 0; }

 private:
  explicit PortOpenings(UniqueFd inotify) : inotify_(std::move(inotify)) {}

  UniqueFd inotify_;
  int openers_ = 0;
  std::uint64_t departures_ = 0;
};

}  // namespace romwriter::virtualwriter
