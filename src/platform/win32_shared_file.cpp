// Names are UTF-8 inside the program; the wide calls reach every name. Errors are the system's
// own codes (GetLastError).
#include <windows.h>

#include <algorithm>

#include "platform/shared_file.h"
#include "platform/win32_unique_handle.h"
#include "platform/win32_wide_text.h"

namespace romwriter {
namespace {

std::error_code Error(DWORD code) { return {static_cast<int>(code), std::system_category()}; }
std::error_code LastError() { return Error(GetLastError()); }

// Windows locks are binding: a lock over the file's bytes would fail another program's read of
// them. The lock is one byte far past any data instead, which only our writers ask for.
OVERLAPPED LockedByte() {
  OVERLAPPED place{};
  place.Offset = 0;
  place.OffsetHigh = 0x7FFFFFFF;
  return place;
}

// The volume and the file's number, which name one file however it is reached.
bool FileIdentity(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(file, &info) != 0;
}

}  // namespace

void SharedFile::CloseFile::operator()(void* file) const noexcept { CloseHandle(file); }

std::optional<SharedFile> SharedFile::Open(const std::string& path, std::error_code& error) {
  // Shared for deleting too, so that another process may move the file aside while it is open.
  HANDLE opened = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE | GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    error = LastError();
    return std::nullopt;
  }
  Handle file(opened);
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    error = Error(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  error.clear();
  return SharedFile(std::move(file));
}

std::error_code SharedFile::Lock() {
  OVERLAPPED place = LockedByte();
  if (!LockFileEx(file_.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place)) return LastError();
  return {};
}

void SharedFile::Unlock() {
  OVERLAPPED place = LockedByte();
  UnlockFileEx(file_.get(), 0, 1, 0, &place);
}

bool SharedFile::IsAt(const std::string& path) const {
  const UniqueHandle named(CreateFileW(
      Utf8ToWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION namedInfo{};
  BY_HANDLE_FILE_INFORMATION openInfo{};
  return named && FileIdentity(named.get(), namedInfo) && FileIdentity(file_.get(), openInfo) &&
         namedInfo.dwVolumeSerialNumber == openInfo.dwVolumeSerialNumber &&
         namedInfo.nFileIndexHigh == openInfo.nFileIndexHigh &&
         namedInfo.nFileIndexLow == openInfo.nFileIndexLow;
}

std::error_code SharedFile::Size(std::uint64_t& size) const {
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(file_.get(), &bytes)) return LastError();
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return {};
}

std::error_code SharedFile::Append(std::string_view bytes) {
  std::uint64_t before = 0;
  if (std::error_code error = Size(before)) return error;
  std::uint64_t at = before;
  while (!bytes.empty()) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD written = 0;
    const bool wrote = WriteFile(file_.get(), bytes.data(), chunk, &written, &place) != 0;
    if (!wrote || written == 0) {
      const std::error_code error = wrote ? Error(ERROR_HANDLE_DISK_FULL) : LastError();
      // A part of the bytes would be a broken line for every reader after it.
      LARGE_INTEGER end{};
      end.QuadPart = static_cast<LONGLONG>(before);
      if (SetFilePointerEx(file_.get(), end, nullptr, FILE_BEGIN)) SetEndOfFile(file_.get());
      return error;
    }
    bytes.remove_prefix(written);
    at += written;
  }
  return {};
}

}  // namespace romwriter
