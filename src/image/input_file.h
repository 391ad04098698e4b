#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "image/io_error.h"
#include "platform/unique_fd.h"

namespace romwriter {

// An image file open for reading; closed when the object goes. A close after reading cannot
// lose data, so its result tells nothing worth reporting.
class InputFile {
 public:
  static std::variant<InputFile, IoError> Open(const std::string& fileName);

  // Fills `buffer` as far as the file goes; `count` tells how far that was.
  std::optional<IoError> ReadUpTo(std::span<std::uint8_t> buffer, std::size_t& count);

  // Takes what one read delivers, at least one byte unless the file has ended (`count` 0). A
  // pipe or a device is not waited on for more than it has sent.
  std::optional<IoError> ReadSome(std::span<char> buffer, std::size_t& count);

 private:
  explicit InputFile(UniqueFd fd) : fd_(std::move(fd)) {}

  UniqueFd fd_;
};

}  // namespace romwriter
