#pragma once

#include <QStringList>

namespace romwriter {

// The serial devices of this machine, offered in the port box after its own items: on Linux
// /dev/ttyS*, /dev/ttyUSB* and /dev/ttyACM*, on Windows the COM ports the registry lists. In
// natural order, so /dev/ttyS2 comes before /dev/ttyS10 and COM2 before COM10.
QStringList SerialDevices();

}  // namespace romwriter
