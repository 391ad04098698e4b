/*
 * Maps Windows-style COM names to Linux UART paths, passing every other name through unchanged.
 */
#include "serial/port_name.h"

#include <charconv>

namespace romwriter {
namespace {

constexpr std::string_view kComPrefix = "COM";
constexpr int kHighestComPort = 256;

// Only a plain decimal from 1 to 256 without a leading zero passes, so "COM0", "COM01", "COM257"
// and "COM1x" stay as given.
bool IsComNumber(std::string_view digits, int& number) {
  if (digits.empty() || digits.front() == '0') return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end == digits.data() + digits.size() && number >= 1 &&
         number <= kHighestComPort;
}

}  // namespace

std::string DevicePath(std::string_view portname) {
  int number = 0;
  if (portname.starts_with(kComPrefix) && IsComNumber(portname.substr(kComPrefix.size()), number)) {
    // COM counts from 1, ttyS from 0: "COM3" becomes "/dev/ttyS2".
    return "/dev/ttyS" + std::to_string(number - 1);
  }
  return std::string(portname);
}

}  // namespace romwriter
