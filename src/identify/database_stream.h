#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "image/input_file.h"
#include "image/io_error.h"

namespace romwriter {

// A database file read as it streams by, never held whole; its first bytes can be looked at
// before reading starts, to tell its format.
class DatabaseStream {
 public:
  static std::variant<DatabaseStream, IoError> Open(const std::string& path);

  // Up to the first 4 KiB of the file, which Read still delivers.
  std::string_view Start() const { return start_; }
  std::optional<IoError> StartError() const { return startError_; }

  // Fills the front of `into` with the next bytes, at least one unless the file has ended
  // (`count` 0).
  std::optional<IoError> Read(std::span<char> into, std::size_t& count);

 private:
  explicit DatabaseStream(InputFile file) : file_(std::move(file)) {}

  InputFile file_;
  std::string start_;
  std::size_t startTaken_ = 0;
  std::optional<IoError> startError_;
};

}  // namespace romwriter
