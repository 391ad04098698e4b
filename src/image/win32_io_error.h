#pragma once

#include <string>

#include "image/io_error.h"

namespace romwriter {

// The error box's code for a failed file call on Windows: the system's own code, with the
// several ways Windows refuses a name it cannot hold (too long, bad characters) told as
// code 3, as Linux tells them too.
IoError IoErrorFromSystemCode(unsigned long code, const std::string& fileName);

// IoErrorFromSystemCode of GetLastError().
IoError LastIoError(const std::string& fileName);

}  // namespace romwriter
