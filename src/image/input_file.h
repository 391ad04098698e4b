#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "image/io_error.h"

namespace romwriter {

// An image file open for reading; closed when the object goes.
class InputFile {
 public:
  static std::variant<InputFile, IoError> Open(const std::string& fileName);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Fills `buffer` as far as the file goes; `count` tells how far that was.
  std::optional<IoError> ReadUpTo(std::span<std::uint8_t> buffer, std::size_t& count);

  // Appends everything from the current position to the end of the file to `bytes`.
  std::optional<IoError> ReadToEnd(std::string& bytes);

 private:
  explicit InputFile(int fd) : fd_(fd) {}

  int fd_ = -1;
};

}  // namespace romwriter
