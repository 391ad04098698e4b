/*
 * Calls ReadSome until the buffer is full or a read returns no bytes, which marks the end of the
 * file. An error returns at once, and count keeps what earlier reads delivered.
 */
#include "image/input_file.h"

namespace romwriter {

std::optional<IoError> InputFile::ReadUpTo(std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  while (count < buffer.size()) {
    std::size_t got = 0;
    const std::span<std::uint8_t> rest = buffer.subspan(count);
    if (std::optional<IoError> error =
            ReadSome(std::span(reinterpret_cast<char*>(rest.data()), rest.size()), got)) {
      return error;
    }
    if (got == 0) break;
    count += got;
  }
  return std::nullopt;
}

}  // namespace romwriter
