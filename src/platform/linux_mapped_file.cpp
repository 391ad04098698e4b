/*
 * Maps a regular file read-only. Open checks, through the same descriptor it maps, that the file
 * is regular and within the limit. The descriptor closes when Open returns, while the mapping
 * stays until the destructor unmaps it. A move hands the mapping over and leaves the source with
 * none, so only one object unmaps it.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/mapped_file.h"
#include "platform/unique_fd.h"

namespace romwriter {

std::optional<MappedFile> MappedFile::Open(const std::string& path, std::size_t limit,
                                           std::error_code& error) {
  // Non-blocking, so that opening a pipe with no writer does not wait for one.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  int failure = 0;
  // errno is read straight after the failed open or fstat, before any other call can change it.
  if (!fd || ::fstat(fd.get(), &info) != 0) {
    failure = errno;
  } else if (!S_ISREG(info.st_mode)) {
    failure = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    failure = EFBIG;
  }
  if (failure != 0) {
    error = {failure, std::system_category()};
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // mmap refuses a zero length, so an empty file gets no mapping, and the destructor then skips
  // munmap.
  if (size == 0) return MappedFile(nullptr, 0);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
  if (data == MAP_FAILED) {
    error = {errno, std::system_category()};
    return std::nullopt;
  }
  return MappedFile(static_cast<const std::uint8_t*>(data), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

}  // namespace romwriter
