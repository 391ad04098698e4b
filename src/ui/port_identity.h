#pragma once

#include <QString>

namespace romwriter {

// The device a port name stands for, its links followed: "COM1", "/dev/ttyS0" and a link to it
// such as /dev/serial/by-id/… are one writer. A name whose device is not there stays the
// device path it names.
QString PortDevice(const QString& port);

}  // namespace romwriter
