#include "image/raw_image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <utility>
#include <variant>

namespace romwriter {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
constexpr int kTemporaryNameAttempts = 100;

std::optional<IoError> WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return IoErrorFromErrno(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

std::optional<IoError> CloseChecked(int fd) {
  // After a failed close the descriptor is gone on Linux; retrying could close another one.
  if (::close(fd) != 0 && errno != EINTR) return IoErrorFromErrno(errno);
  return std::nullopt;
}

// A file beside the target that is removed again unless it has been renamed over the target.
class TemporaryFile {
 public:
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::move(other.path_)),
        fd_(std::exchange(other.fd_, -1)),
        linked_(std::exchange(other.linked_, false)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (linked_) ::unlink(path_.c_str());
  }

  static std::variant<TemporaryFile, IoError> CreateBeside(const std::string& target) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      std::string path =
          target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      if (fd >= 0) return TemporaryFile(std::move(path), fd);
      if (errno != EEXIST && errno != EINTR) return IoErrorForPath(errno, target);
    }
    return IoError{EEXIST};
  }

  int fd() const { return fd_; }

  std::optional<IoError> Close() { return CloseChecked(std::exchange(fd_, -1)); }

  std::optional<IoError> RenameOver(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return IoErrorForPath(errno, target);
    linked_ = false;
    return std::nullopt;
  }

 private:
  TemporaryFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_ = -1;
  bool linked_ = true;
};

// A link is followed, so that the save replaces the file it names and not the link.
std::string ResolvedTarget(const std::string& fileName) {
  char resolved[PATH_MAX];
  return ::realpath(fileName.c_str(), resolved) ? std::string(resolved) : fileName;
}

// The original file must be writable: renaming over it would otherwise replace a file that
// the user protected against writing.
std::optional<IoError> CheckWritable(const std::string& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return IoErrorForPath(errno, target);
  ::close(fd);
  return std::nullopt;
}

// Devices and pipes cannot be replaced; they are written directly.
std::optional<IoError> WriteInPlace(const std::string& target,
                                    std::span<const std::uint8_t> bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return IoErrorForPath(errno, target);
  std::optional<IoError> writeError = WriteAll(fd, bytes);
  std::optional<IoError> closeError = CloseChecked(fd);
  return writeError ? writeError : closeError;
}

std::optional<IoError> WriteReplacing(const std::string& target,
                                      std::span<const std::uint8_t> bytes,
                                      std::optional<mode_t> keptMode) {
  std::variant<TemporaryFile, IoError> created = TemporaryFile::CreateBeside(target);
  if (const IoError* error = std::get_if<IoError>(&created)) {
    // A folder that takes no new files may still let its existing files be rewritten; the
    // save then does what it always could, in place.
    if (keptMode && error->code == kIoAccessDenied) return WriteInPlace(target, bytes);
    return *error;
  }
  TemporaryFile& temporary = std::get<TemporaryFile>(created);
  if (keptMode) ::fchmod(temporary.fd(), *keptMode);
  if (std::optional<IoError> error = WriteAll(temporary.fd(), bytes)) return error;
  if (::fsync(temporary.fd()) != 0) return IoErrorFromErrno(errno);
  if (std::optional<IoError> error = temporary.Close()) return error;
  return temporary.RenameOver(target);
}

}  // namespace

std::optional<IoError> ReadRawImage(InputFile& file, ImageBuffer& image) {
  std::size_t count = 0;
  return file.ReadUpTo(image, count);
}

std::optional<IoError> WriteRawImageFile(const std::string& fileName, const ImageBuffer& image) {
  const std::string target = ResolvedTarget(fileName);
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return IoErrorForPath(errno, target);
    return WriteReplacing(target, image, std::nullopt);
  }
  if (!S_ISREG(info.st_mode)) return WriteInPlace(target, image);
  if (std::optional<IoError> error = CheckWritable(target)) return error;
  return WriteReplacing(target, image, info.st_mode & 07777);
}

}  // namespace romwriter
