/*
 * Lists the serial terminals under /dev. The names of character devices are filtered by the ttyS,
 * ttyUSB and ttyACM prefixes, sorted in natural order and turned into paths. A ttyS path survives
 * only when the UART probe accepts it. SerialDevices gathers the entries and passes HasUart as the
 * probe, while SerialDevicesAmong takes the probe as a parameter, so its filtering and ordering
 * can run without opening any device.
 */
#include "serial/serial_devices.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "platform/unique_fd.h"

namespace romwriter {
namespace {

constexpr std::string_view kUartPrefix = "ttyS";
constexpr std::array<std::string_view, 3> kDevicePrefixes{kUartPrefix, "ttyUSB", "ttyACM"};

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Runs of digits compare by their value, everything else character by character.
bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t iEnd = i;
      std::size_t jEnd = j;
      while (iEnd < a.size() && IsDigit(a[iEnd])) ++iEnd;
      while (jEnd < b.size() && IsDigit(b[jEnd])) ++jEnd;
      std::string_view x = a.substr(i, iEnd - i);
      std::string_view y = b.substr(j, jEnd - j);
      // Leading zeros are dropped so that runs compare by value: "007" and "7" become equal, and
      // of two stripped runs the longer one is the larger number, so "10" beats "2".
      x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
      y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      i = iEnd;
      j = jEnd;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // One string is used up here, and the shorter remainder sorts first, so "ttyS" precedes "ttyS0".
  // When both remainders are zero the result is false, as a strict ordering needs for equal names.
  return a.size() - i < b.size() - j;
}

bool IsSerialDeviceName(std::string_view name) {
  return std::ranges::any_of(kDevicePrefixes, [&](std::string_view prefix) {
    // The prefix alone does not count: "ttyS" is skipped and "ttyS0" is kept.
    return name.size() > prefix.size() && name.starts_with(prefix);
  });
}

}  // namespace

bool HasUart(const std::string& path) {
  // Non-blocking, so that a port waiting for carrier does not hold the listing.
  const UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  serial_struct info{};
  // A port that cannot be opened or queried is kept; only a driver reporting PORT_UNKNOWN drops
  // it.
  if (!fd || ioctl(fd.get(), TIOCGSERIAL, &info) != 0) return true;
  return info.type != PORT_UNKNOWN;
}

std::vector<std::string> SerialDevicesAmong(std::string_view folder,
                                            const std::vector<std::string>& entries,
                                            const UartProbe& hasUart) {
  std::vector<std::string> names;
  for (const std::string& name : entries) {
    if (IsSerialDeviceName(name)) names.push_back(name);
  }
  std::ranges::sort(names, NaturalLess);
  std::vector<std::string> devices;
  for (const std::string& name : names) {
    std::string path = std::string(folder) + "/" + name;
    if (name.starts_with(kUartPrefix) && !hasUart(path)) continue;
    devices.push_back(std::move(path));
  }
  return devices;
}

std::vector<std::string> SerialDevices() {
  constexpr std::string_view kFolder = "/dev";
  std::vector<std::string> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(kFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_character_file(error)) entries.push_back(entry->path().filename().string());
  }
  return SerialDevicesAmong(kFolder, entries, HasUart);
}

}  // namespace romwriter
