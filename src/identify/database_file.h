#pragma once

#include <optional>
#include <string>

#include "identify/database_set.h"

namespace romwriter {

// Reads one database file, whatever its format: an XML file by its root element (a machine
// list or a software list), a ClrMamePro DAT by its first word. Its sets go to the sink as they
// are read. Std::nullopt when the file was read whole; else why not (it cannot be read, it is
// no ROM database, or it breaks off), and the sets handed on before then are not to be kept.
std::optional<std::string> ReadDatabaseFile(const std::string& path, const DatabaseSetSink& sink);

}  // namespace romwriter
