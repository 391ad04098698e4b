#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <system_error>

namespace romwriter {

// The whole content of the regular file at path; empty when nothing is there. Nothing, with
// `error` set to the system's reason, when the name stands for something else (a pipe or a
// device would block the reader or feed it without end) or the file cannot be read; nothing,
// with `error` EFBIG (ERROR_FILE_TOO_LARGE on Windows), when it holds more than `limit` bytes.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit,
                                           std::error_code& error);

}  // namespace romwriter
