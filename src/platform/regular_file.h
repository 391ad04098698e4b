#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace romwriter {

// The whole content of the regular file at path; empty when nothing is there. Nothing, with
// `error` set to the system's reason, when the name stands for something else (a pipe or a
// device would block the reader or feed it without end) or the file cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path, std::error_code& error);

}  // namespace romwriter
