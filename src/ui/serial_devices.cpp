#include "ui/serial_devices.h"

#include <QCollator>
#include <QDir>
#include <algorithm>

namespace romwriter {

QStringList SerialDevices() {
  const QDir dev(QStringLiteral("/dev"));
  QStringList devices;
  const QStringList patterns{QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"),
                             QStringLiteral("ttyACM*")};
  for (const QString& name : dev.entryList(patterns, QDir::System | QDir::Files)) {
    devices << dev.filePath(name);
  }
  QCollator collator;
  collator.setNumericMode(true);
  std::sort(devices.begin(), devices.end(), collator);
  return devices;
}

}  // namespace romwriter
