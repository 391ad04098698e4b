#include <windows.h>

#include <algorithm>
#include <iterator>

#include "platform/win32_wide_text.h"
#include "serial/natural_order.h"
#include "serial/serial_device_description.h"
#include "serial/serial_devices.h"

namespace romwriter {
namespace {

// Every port driver enters its ports here while they are present, USB adapters included.
constexpr wchar_t kSerialCommKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

class RegistryKey {
 public:
  explicit RegistryKey(const wchar_t* path) {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::vector<std::string> SerialDevices() {
  std::vector<std::string> ports;
  const RegistryKey key(kSerialCommKey);
  if (!key.get()) return ports;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = std::size(name);
    wchar_t port[256];
    DWORD portBytes = sizeof port;
    DWORD type = 0;
    const LSTATUS status = RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type,
                                         reinterpret_cast<BYTE*>(port), &portBytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    // The stored text need not end in a NUL of its own.
    ports.push_back(
        WideToUtf8(std::wstring_view(port, wcsnlen(port, portBytes / sizeof(wchar_t)))));
  }
  std::ranges::sort(ports, NaturalLess);
  return ports;
}

// The registry names only the port; what stands behind it is the device manager's to tell.
std::vector<DescribedSerialDevice> DescribedSerialDevices() {
  std::vector<DescribedSerialDevice> devices;
  for (std::string& port : SerialDevices()) devices.push_back({std::move(port), {}});
  return devices;
}

}  // namespace romwriter
