#include "platform/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/linux_followed_link.h"
#include "platform/unique_fd.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kNewFileMode = 0666;     // narrowed by the umask, as for any new file
constexpr mode_t kPermissionBits = 0777;  // set-user-ID, set-group-ID and sticky never carry over
constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kRandomNameLength = 12;
constexpr std::string_view kNameAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::error_code LastError() { return {errno, std::system_category()}; }
std::error_code Error(int code) { return {code, std::system_category()}; }

bool Cancelled(const CancellationToken* cancellation) {
  return cancellation != nullptr && cancellation->IsCancelled();
}

std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code CloseChecked(UniqueFd& fd) {
  // After a failed close the descriptor is gone on Linux; EINTR is no loss of data there.
  if (!fd.Close() && errno != EINTR) return LastError();
  return {};
}

std::optional<std::string> RandomSuffix() {
  std::array<std::uint8_t, kRandomNameLength> noise{};
  if (::getrandom(noise.data(), noise.size(), 0) != static_cast<ssize_t>(noise.size())) {
    return std::nullopt;
  }
  std::string suffix;
  for (std::uint8_t byte : noise) suffix += kNameAlphabet[byte % kNameAlphabet.size()];
  return suffix;
}

// The target's name with `suffix`, its stem shortened as far as the folder's name limit asks,
// so that a target whose name is near the limit can still be saved.
std::string NameBeside(const std::string& target, const std::string& suffix) {
  const fs::path path(target);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  std::string stem = path.filename().string();
  if (stem.size() + suffix.size() > nameMax) stem.resize(nameMax - suffix.size());
  return (path.parent_path() / (stem + suffix)).string();
}

// A file beside the target under a name nobody can guess, removed again unless it has been
// renamed over the target.
class TemporaryFile {
 public:
  // Takes over the file just created at path.
  TemporaryFile(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    fd_.Close();
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // O_EXCL never opens what someone else planted, a link included; a taken name draws anew.
  static std::error_code CreateBeside(const std::string& target,
                                      std::optional<TemporaryFile>& created) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const std::optional<std::string> suffix = RandomSuffix();
      if (!suffix) return LastError();
      std::string path = NameBeside(target, ".~" + *suffix);
      UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
      if (fd) {
        created.emplace(std::move(path), std::move(fd));
        return {};
      }
      if (errno != EEXIST && errno != EINTR) return LastError();
    }
    return Error(EEXIST);
  }

  int fd() const { return fd_.get(); }

  std::error_code Close() { return CloseChecked(fd_); }

  std::error_code RenameOver(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return LastError();
    path_.clear();
    return {};
  }

 private:
  std::string path_;  // empty once renamed
  UniqueFd fd_;
};

// The file must be writable as it stands: renaming over it would otherwise replace a file
// that its owner protected against writing.
std::error_code CheckWritable(const std::string& target) {
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd) return LastError();
  return {};
}

// Devices and pipes cannot be replaced; they take the bytes directly. Nothing is truncated:
// should a regular file have taken the name meanwhile, it is left alone.
std::error_code WriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes,
                             const CancellationToken* cancellation) {
  if (Cancelled(cancellation)) return Error(EINTR);
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd) return LastError();
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return LastError();
  if (S_ISREG(info.st_mode)) return Error(EAGAIN);
  if (std::error_code error = WriteAll(fd.get(), bytes)) return error;
  return CloseChecked(fd);
}

// Written as a device is: at the descriptor's own position, or at its end when it was opened
// for appending, and left open for its owner.
std::error_code WriteToDescriptor(int fd, std::span<const std::uint8_t> bytes,
                                  NonRegularTarget nonRegular,
                                  const CancellationToken* cancellation) {
  if (nonRegular == NonRegularTarget::kRefuse) return Error(EINVAL);
  if (Cancelled(cancellation)) return Error(EINTR);
  return WriteAll(fd, bytes);
}

std::error_code WriteReplacing(const std::string& target, std::span<const std::uint8_t> bytes,
                               const struct stat* replaced, const CancellationToken* cancellation) {
  std::optional<TemporaryFile> temporary;
  if (std::error_code error = TemporaryFile::CreateBeside(target, temporary)) return error;
  if (replaced) {
    // A save by another user (root through sudo) leaves the file to its owner, whose next save
    // would be refused otherwise. Only root may give a file away; for anyone else the file
    // is theirs already, or the group is one of theirs. Before the mode, which a change of
    // owner may clear.
    if (::fchown(temporary->fd(), replaced->st_uid, replaced->st_gid) != 0 && errno != EPERM) {
      return LastError();
    }
    // A file system that stores no modes (FAT) refuses the change; the new file then keeps
    // the mode it was created with, which carries no special bits either.
    (void)::fchmod(temporary->fd(), replaced->st_mode & kPermissionBits);
  }
  if (std::error_code error = WriteAll(temporary->fd(), bytes)) return error;
  if (::fsync(temporary->fd()) != 0) return LastError();
  if (std::error_code error = temporary->Close()) return error;
  // The last moment a stop can still leave the old file as it was.
  if (Cancelled(cancellation)) return Error(EINTR);
  return temporary->RenameOver(target);
}

}  // namespace

std::error_code SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                   NonRegularTarget nonRegular,
                                   const CancellationToken* cancellation) {
  std::string target = path;
  std::optional<int> descriptor;
  if (std::error_code error = FollowLinks(target, descriptor)) return error;
  if (descriptor) return WriteToDescriptor(*descriptor, bytes, nonRegular, cancellation);
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return LastError();
    return WriteReplacing(target, bytes, nullptr, cancellation);
  }
  if (!S_ISREG(info.st_mode)) {
    if (nonRegular == NonRegularTarget::kRefuse) return Error(EINVAL);
    return WriteInPlace(target, bytes, cancellation);
  }
  if (std::error_code error = CheckWritable(target)) return error;
  return WriteReplacing(target, bytes, &info, cancellation);
}

}  // namespace romwriter
