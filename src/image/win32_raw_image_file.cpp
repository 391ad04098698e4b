// The raw image file on Windows. Failures carry the system's own error code, which is the
// code the error box names.
#include <windows.h>

#include <atomic>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "image/raw_image_file.h"
#include "image/win32_io_error.h"
#include "platform/win32_unique_handle.h"
#include "platform/win32_wide_text.h"

namespace romwriter {
namespace {

constexpr int kTemporaryNameAttempts = 100;

IoError LastSystemError() { return IoError{static_cast<int>(GetLastError())}; }

std::optional<IoError> WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  DWORD written = 0;
  if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    return LastSystemError();
  }
  if (written != bytes.size()) return IoError{ERROR_HANDLE_DISK_FULL};
  return std::nullopt;
}

// A file beside the target that is deleted again unless it has been moved over the target.
class TemporaryFile {
 public:
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::move(other.path_)),
        file_(std::move(other.file_)),
        linked_(std::exchange(other.linked_, false)) {}
  ~TemporaryFile() {
    file_.Close();
    if (linked_) DeleteFileW(path_.c_str());
  }

  static std::variant<TemporaryFile, IoError> CreateBeside(const std::string& fileName) {
    const std::wstring target = Utf8ToWide(fileName);
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      std::wstring path = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(serial.fetch_add(1));
      UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
      if (file) return TemporaryFile(std::move(path), std::move(file));
      if (GetLastError() != ERROR_FILE_EXISTS) return LastIoError(fileName);
    }
    return IoError{ERROR_FILE_EXISTS};
  }

  HANDLE handle() const { return file_.get(); }

  // The bytes are on the disk before the name moves, so a crash never leaves a short file.
  std::optional<IoError> FlushAndClose() {
    if (!FlushFileBuffers(file_.get())) return LastSystemError();
    if (!file_.Close()) return LastSystemError();
    return std::nullopt;
  }

  std::optional<IoError> MoveOver(const std::string& fileName) {
    if (!MoveFileExW(path_.c_str(), Utf8ToWide(fileName).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return LastIoError(fileName);
    }
    linked_ = false;
    return std::nullopt;
  }

 private:
  TemporaryFile(std::wstring path, UniqueHandle file)
      : path_(std::move(path)), file_(std::move(file)) {}

  std::wstring path_;
  UniqueHandle file_;
  bool linked_ = true;
};

// A folder that takes no new files may still let its existing files be rewritten.
std::optional<IoError> WriteInPlace(const std::string& fileName,
                                    std::span<const std::uint8_t> bytes) {
  UniqueHandle file(CreateFileW(Utf8ToWide(fileName).c_str(), GENERIC_WRITE, 0, nullptr,
                                TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastIoError(fileName);
  if (std::optional<IoError> error = WriteAll(file.get(), bytes)) return error;
  if (!file.Close()) return LastSystemError();
  return std::nullopt;
}

}  // namespace

std::optional<IoError> ReadRawImage(InputFile& file, ImageBuffer& image) {
  std::size_t count = 0;
  return file.ReadUpTo(image, count);
}

std::optional<IoError> WriteRawImageFile(const std::string& fileName, const ImageBuffer& image) {
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(fileName).c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A protected file is refused rather than replaced, as a write into it would be.
  if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return IoError{ERROR_ACCESS_DENIED};
  }
  std::variant<TemporaryFile, IoError> created = TemporaryFile::CreateBeside(fileName);
  if (const IoError* error = std::get_if<IoError>(&created)) {
    if (exists && error->code == ERROR_ACCESS_DENIED) return WriteInPlace(fileName, image);
    return *error;
  }
  TemporaryFile& temporary = std::get<TemporaryFile>(created);
  if (std::optional<IoError> error = WriteAll(temporary.handle(), image)) return error;
  if (std::optional<IoError> error = temporary.FlushAndClose()) return error;
  return temporary.MoveOver(fileName);
}

}  // namespace romwriter
