#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace romwriter::testing {

// The program's end of the line, opened with plain POSIX calls and raw settings, so the
// virtual writer is driven by raw bytes and no program code.
class SlavePort {
 public:
  SlavePort() = default;
  SlavePort(const SlavePort&) = delete;
  SlavePort& operator=(const SlavePort&) = delete;
  ~SlavePort();

  bool open(const std::string& path);
  // Opens the port and writes the bytes at once, with nothing in between: the pseudo-terminal
  // is raw already, and what a program before this one left unread is the writer's to clear.
  bool openAndWrite(const std::string& path, std::span<const std::uint8_t> bytes);
  void close();

  bool write(std::span<const std::uint8_t> bytes);
  // Reads until count bytes have arrived, the line fails, or the timeout passes.
  std::vector<std::uint8_t> read(std::size_t count,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(2));
  // Waits until the writer's side has hung up.
  bool waitForHangUp(std::chrono::milliseconds timeout = std::chrono::seconds(2));

 private:
  int fd_ = -1;
};

}  // namespace romwriter::testing
