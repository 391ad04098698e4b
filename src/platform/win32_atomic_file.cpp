// The atomic save on Windows. Names are UTF-8 inside the program; the wide calls reach every
// name. Errors are the system's own codes (GetLastError).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/win32_unique_handle.h"
#include "platform/win32_wide_text.h"

namespace romwriter {
namespace {

constexpr int kTemporaryNameAttempts = 100;

std::error_code Error(DWORD code) { return {static_cast<int>(code), std::system_category()}; }
std::error_code LastError() { return Error(GetLastError()); }

bool Cancelled(const CancellationToken* cancellation) {
  return cancellation != nullptr && cancellation->IsCancelled();
}

std::error_code WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastError();
    if (written == 0) return Error(ERROR_HANDLE_DISK_FULL);
    bytes = bytes.subspan(written);
  }
  return {};
}

// A file beside the target, deleted again unless it has been moved over the target.
class TemporaryFile {
 public:
  TemporaryFile(std::wstring path, UniqueHandle file)
      : path_(std::move(path)), file_(std::move(file)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    file_.Close();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }

  // CREATE_NEW never opens what someone else put there; a taken name draws the next one.
  static std::error_code CreateBeside(const std::wstring& target,
                                      std::optional<TemporaryFile>& created) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      std::wstring path = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(serial.fetch_add(1));
      UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
      if (file) {
        created.emplace(std::move(path), std::move(file));
        return {};
      }
      if (GetLastError() != ERROR_FILE_EXISTS) return LastError();
    }
    return Error(ERROR_FILE_EXISTS);
  }

  HANDLE handle() const { return file_.get(); }

  // The bytes are on the disk before the name moves, so a crash never leaves a short file.
  std::error_code FlushAndClose() {
    if (!FlushFileBuffers(file_.get())) return LastError();
    if (!file_.Close()) return LastError();
    return {};
  }

  std::error_code MoveOver(const std::wstring& target) {
    if (!MoveFileExW(path_.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return LastError();
    }
    path_.clear();
    return {};
  }

 private:
  std::wstring path_;  // empty once moved
  UniqueHandle file_;
};

std::error_code WriteReplacing(const std::wstring& target, std::span<const std::uint8_t> bytes,
                               const CancellationToken* cancellation) {
  std::optional<TemporaryFile> temporary;
  if (std::error_code error = TemporaryFile::CreateBeside(target, temporary)) return error;
  if (std::error_code error = WriteAll(temporary->handle(), bytes)) return error;
  if (std::error_code error = temporary->FlushAndClose()) return error;
  // The last moment a stop can still leave the old file as it was.
  if (Cancelled(cancellation)) return Error(ERROR_OPERATION_ABORTED);
  return temporary->MoveOver(target);
}

// Devices and pipes cannot be replaced; they take the bytes directly.
std::error_code WriteInPlace(const std::wstring& target, std::span<const std::uint8_t> bytes,
                             const CancellationToken* cancellation) {
  if (Cancelled(cancellation)) return Error(ERROR_OPERATION_ABORTED);
  UniqueHandle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastError();
  if (std::error_code error = WriteAll(file.get(), bytes)) return error;
  if (!file.Close()) return LastError();
  return {};
}

// The file must be writable as it stands: moving over it would otherwise replace a file that
// its owner made read-only. A folder is refused here as access denied.
std::error_code CheckWritable(const std::wstring& target) {
  UniqueHandle file(CreateFileW(target.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastError();
  return {};
}

}  // namespace

std::error_code SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                   NonRegularTarget nonRegular,
                                   const CancellationToken* cancellation) {
  const std::wstring target = Utf8ToWide(path);
  // Opened without access only to learn what the name stands for.
  UniqueHandle existing(CreateFileW(target.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!existing) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return LastError();
    return WriteReplacing(target, bytes, cancellation);
  }
  if (GetFileType(existing.get()) != FILE_TYPE_DISK) {
    existing.Close();
    if (nonRegular == NonRegularTarget::kRefuse) return Error(ERROR_INVALID_PARAMETER);
    return WriteInPlace(target, bytes, cancellation);
  }
  // The attribute is asked for itself too: an administrator may open a read-only file for
  // writing, but the user marked it so that it stays as it is.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(existing.get(), &info)) return LastError();
  existing.Close();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return Error(ERROR_ACCESS_DENIED);
  if (std::error_code error = CheckWritable(target)) return error;
  return WriteReplacing(target, bytes, cancellation);
}

}  // namespace romwriter
