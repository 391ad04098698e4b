#include "ui/serial_devices.h"

#include "serial/serial_devices.h"

namespace romwriter {

QStringList PortBoxItems() {
  QStringList items;
  for (std::string_view name : kComPortChoices) items << QString::fromUtf8(name);
  items << QString();  // the blank line between the names and the devices
  for (const std::string& device : SerialDevices()) items << QString::fromStdString(device);
  return items;
}

}  // namespace romwriter
