/*
 * Maps a port name to its device path, following links when that device exists, and otherwise
 * keeps the path as named.
 */
#include "ui/port_identity.h"

#include <QFileInfo>

#include "serial/port_name.h"

namespace romwriter {

QString PortDevice(const QString& port) {
  const QString device = QString::fromStdString(DevicePath(port.trimmed().toStdString()));
  const QString linked = QFileInfo(device).canonicalFilePath();
  return linked.isEmpty() ? device : linked;
}

}  // namespace romwriter
