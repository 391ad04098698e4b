/*
 * Lists the serial ports Windows has registered by enumerating the values under the SERIALCOMM
 * registry key. Only string data, the port names, is kept, and the list is sorted in numeric
 * order.
 */
#include <windows.h>

#include <QCollator>
#include <algorithm>
#include <string>

#include "ui/serial_devices.h"

namespace romwriter {
namespace {

// Every port driver enters its ports here while they are present, USB adapters included.
constexpr wchar_t kSerialCommKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

}  // namespace

QStringList SerialDevices() {
  QStringList ports;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return ports;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = std::size(name);
    wchar_t port[256];
    // Reset on each pass because RegEnumValueW overwrites both lengths.
    DWORD portBytes = sizeof port;
    DWORD type = 0;
    const LSTATUS status = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                         reinterpret_cast<BYTE*>(port), &portBytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // Values that fail, such as ones too long for the buffers, or that are not strings are skipped
    // without ending the list.
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    // Registry strings need not end in a null; wcsnlen bounds them by the bytes returned.
    ports << QString::fromWCharArray(port, static_cast<int>(wcsnlen(port, portBytes / 2)));
  }
  RegCloseKey(key);
  QCollator collator;
  // Numeric mode sorts COM2 before COM10.
  collator.setNumericMode(true);
  std::sort(ports.begin(), ports.end(), collator);
  return ports;
}

}  // namespace romwriter
