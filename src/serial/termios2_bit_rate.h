#pragma once

#include <cstdint>
#include <optional>

namespace romwriter {

// Bit rates through Linux's termios2, which takes any rate as a number.
bool SetTermios2BitRate(int fd, std::uint32_t rate);
std::optional<std::uint32_t> GetTermios2BitRate(int fd);

}  // namespace romwriter
