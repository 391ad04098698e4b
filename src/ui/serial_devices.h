#pragma once

#include <QStringList>

namespace romwriter {

// The serial devices of this machine (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*), offered in the
// port box after its own items; in natural order, so /dev/ttyS2 comes before /dev/ttyS10.
QStringList SerialDevices();

}  // namespace romwriter
