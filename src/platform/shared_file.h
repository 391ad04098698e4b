#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <memory>
#else
#include "platform/unique_fd.h"
#endif

namespace romwriter {

// A regular file that several threads and processes append to at once, each append whole,
// one at a time under the file's lock: the record of the chips, the operation log, the lock
// beside a serial number file.
class SharedFile {
 public:
  // Opens the file at path for appending, creating it (0666 less the umask) when it is
  // missing, and never waits to do so. Only a regular file is taken: a folder is refused with
  // EISDIR, anything else (a pipe, which would block the writer; a device, which would swallow
  // the bytes) with EINVAL (ERROR_INVALID_PARAMETER on Windows). A symbolic link is followed
  // as a save follows it: in a sticky folder that everyone may write to, not when another user
  // planted it (EACCES), and a link that appears after the name was resolved not at all.
  static std::optional<SharedFile> Open(const std::string& path, std::error_code& error);

  SharedFile(SharedFile&&) noexcept = default;
  SharedFile& operator=(SharedFile&&) noexcept = default;

  // Waits for the file's exclusive lock, which every writer of ours takes before it writes, in
  // this process and in any other; it ends with Unlock or when the file is closed.
  std::error_code Lock();
  void Unlock();

  // Whether `path` still names this file: not once another process has moved it aside.
  bool IsAt(const std::string& path) const;
  // The file's size now.
  std::error_code Size(std::uint64_t& size) const;
  // Writes the bytes at the end of the file. A write that fails is cut off again, so the
  // file never keeps a part of them; only under the lock is nobody else's append cut with it.
  std::error_code Append(std::string_view bytes);

 private:
#ifdef _WIN32
  // The file's HANDLE as a plain pointer, so that this header needs no windows.h.
  struct CloseFile {
    void operator()(void* file) const noexcept;
  };
  using Handle = std::unique_ptr<void, CloseFile>;
#else
  using Handle = UniqueFd;
#endif
  explicit SharedFile(Handle file) : file_(std::move(file)) {}

  Handle file_;
};

// Holds a SharedFile's lock for its own life.
class SharedFileLock {
 public:
  explicit SharedFileLock(SharedFile& file) : file_(file), error_(file.Lock()) {}
  ~SharedFileLock() {
    if (!error_) file_.Unlock();
  }
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;

  // Why the lock could not be taken; empty while it is held.
  std::error_code Error() const { return error_; }

 private:
  SharedFile& file_;
  std::error_code error_;
};

}  // namespace romwriter
