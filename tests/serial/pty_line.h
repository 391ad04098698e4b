#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace romwriter::testing {

// A pseudo-terminal whose master side plays the far end of the line in raw mode. The slave
// side stays open here as well, so the line lives on while components open and close it.
class PtyLine {
 public:
  PtyLine() {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    master_ = UniqueFd(master);
    slave_ = UniqueFd(slave);
    slavePath_ = name;
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
  }

  const std::string& SlavePath() const { return slavePath_; }
  int Master() const { return master_.get(); }
  // Closes the master side, as an unplugged adapter would leave the line.
  void HangUp() { master_.Close(); }
  int Slave() const { return slave_.get(); }

  void Send(std::span<const std::uint8_t> bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::write(master_.get(), bytes.data() + done, bytes.size() - done);
      if (count <= 0) throw std::runtime_error("cannot write the master side");
      done += static_cast<std::size_t>(count);
    }
  }

  // What arrives at the master side within `timeout`, up to `count` bytes.
  std::vector<std::uint8_t> Receive(
      std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(2)) const {
    std::vector<std::uint8_t> bytes;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd entry{master_.get(), POLLIN, 0};
      if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
      std::uint8_t chunk[4096];
      const std::size_t wanted = std::min(sizeof chunk, count - bytes.size());
      const ssize_t got = ::read(master_.get(), chunk, wanted);
      if (got <= 0) break;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
  }

 private:
  UniqueFd master_;
  UniqueFd slave_;
  std::string slavePath_;
};

}  // namespace romwriter::testing
