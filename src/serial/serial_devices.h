#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace romwriter {

// The Windows names that the port box offers before the devices (see DevicePath).
inline constexpr std::array<std::string_view, 4> kComPortChoices{"COM1", "COM2", "COM3", "COM4"};

// Linux: whether a UART stands behind the ttyS device `name` ("ttyS0"): the kernel makes a
// ttyS node for every port slot it reserves, most of them empty.
using UartProbe = std::function<bool(const std::string& name)>;

// Reads the UART type that sysfs (`sysfs`, "/sys") gives for the device, class/tty/<name>/type,
// and says no only when it is 0, no UART; a device sysfs says nothing of is kept. The device
// itself is never opened: opening raises DTR and RTS, which resets or disturbs whatever else
// hangs on a port (a modem, a UPS, a board that resets on DTR).
bool HasUart(const std::filesystem::path& sysfs, const std::string& name);

// Linux: of the entries of `folder`, the serial devices (ttyS*, ttyUSB*, ttyACM*) as paths, without
// the ttyS ones `hasUart` rejects, in natural order, so ttyS2 comes before ttyS10.
std::vector<std::string> SerialDevicesAmong(std::string_view folder,
                                            const std::vector<std::string>& entries,
                                            const UartProbe& hasUart);

// The serial devices of this machine, as the port box offers them after its COM names: on
// Linux the /dev paths, on Windows the COM ports the system lists, in natural order.
std::vector<std::string> SerialDevices();

}  // namespace romwriter
