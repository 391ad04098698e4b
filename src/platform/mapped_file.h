#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace romwriter {

// A regular file's bytes mapped read-only into memory, its pages read in at once: a large file
// of our own (an index) is used where it lies, without being copied. The file must not be
// changed in place while mapped; files of ours are only ever replaced whole (renamed over),
// which leaves a mapping of the old one intact. Linux only: nothing on Windows needs it.
class MappedFile {
 public:
  // Nothing, with `error` the system's reason, when the name is not a regular file, cannot be
  // read, or holds more than `limit` bytes (EFBIG); an empty file maps to no bytes.
  static std::optional<MappedFile> Open(const std::string& path, std::size_t limit,
                                        std::error_code& error);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) = delete;
  MappedFile(const MappedFile&) = delete;
  ~MappedFile();

  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

 private:
  MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace romwriter
