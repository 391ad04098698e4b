#pragma once

#include <QStringList>

namespace romwriter {

// The port box's items: the COM names, a blank line, then the machine's serial devices.
QStringList PortBoxItems();

}  // namespace romwriter
