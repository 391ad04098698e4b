#pragma once

// The yardstick for the program's own transfers: an upload written from the writer's protocol
// and nothing more, with plain POSIX calls. It opens the port raw, identifies the writer, sends
// the header and the whole range in as few writes as the line takes, and compares the writer's
// checksum: no progress, no time-outs beyond a bound against hanging, no line control.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace romwriter::bench {

class MinimalClient {
 public:
  MinimalClient(std::string query, std::string answer)
      : query_(std::move(query)), answer_(std::move(answer)) {}
  MinimalClient(const MinimalClient&) = delete;
  MinimalClient& operator=(const MinimalClient&) = delete;
  ~MinimalClient() { Close(); }

  bool Open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios raw{};
    if (fd_ < 0 || tcgetattr(fd_, &raw) != 0) return false;
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    return tcsetattr(fd_, TCSANOW, &raw) == 0 && tcflush(fd_, TCIOFLUSH) == 0;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Sends `image` into the writer's memory from address 0 as a 27256 (code 3), then asks for
  // its checksum (code 9); true when the writer's sum is the image's.
  bool Upload(std::span<const std::uint8_t> image) {
    const auto count = static_cast<std::uint16_t>(image.size());
    if (!Command(0x33, count) || !Write(image)) return false;
    std::array<std::uint8_t, 2> sum{};
    if (!Command(0x39, count) || !Read(sum)) return false;
    const auto expected =
        static_cast<std::uint16_t>(std::accumulate(image.begin(), image.end(), 0u));
    return (sum[0] << 8 | sum[1]) == expected;
  }

 private:
  bool Command(std::uint8_t commandByte, std::uint16_t count) {
    std::array<std::uint8_t, 32> reply{};
    const std::span<std::uint8_t> answer = std::span(reply).first(answer_.size());
    if (!Write(AsBytes(query_)) || !Read(answer)) return false;
    if (std::string_view(reinterpret_cast<const char*>(answer.data()), answer.size()) != answer_) {
      return false;
    }
    const std::array<std::uint8_t, 5> header{commandByte, 0, 0,
                                             static_cast<std::uint8_t>(count >> 8),
                                             static_cast<std::uint8_t>(count & 0xFF)};
    return Write(header);
  }

  static std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }

  bool Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      if (done > 0) {
        bytes = bytes.subspan(static_cast<std::size_t>(done));
      } else if (done < 0 && errno != EAGAIN && errno != EINTR) {
        return false;
      } else if (!Await(POLLOUT)) {
        return false;
      }
    }
    return true;
  }

  bool Read(std::span<std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t done = ::read(fd_, bytes.data(), bytes.size());
      if (done > 0) {
        bytes = bytes.subspan(static_cast<std::size_t>(done));
      } else if (done == 0 || (errno != EAGAIN && errno != EINTR)) {
        return false;
      } else if (!Await(POLLIN)) {
        return false;
      }
    }
    return true;
  }

  bool Await(short events) const {
    pollfd entry{fd_, events, 0};
    return ::poll(&entry, 1, 2000) > 0 && (entry.revents & events) != 0;
  }

  std::string query_;
  std::string answer_;
  int fd_ = -1;
};

}  // namespace romwriter::bench
