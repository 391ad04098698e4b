#include "image/io_error.h"

#include <cerrno>
#include <cstdio>

namespace romwriter {
namespace {

// Windows' number for a device I/O error: errno's EIO is 5, which the error box reserves
// for access denied.
constexpr int kIoDeviceError = 1117;

}  // namespace

IoError IoErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return {kIoFileNotFound};
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return {kIoBadFileName};
    case EMFILE:
    case ENFILE:
      return {kIoTooManyOpenFiles};
    // Windows refuses a folder, a read-only file and a file in use with access denied.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return {kIoAccessDenied};
    case EIO:
      return {kIoDeviceError};
    default:
      return {err};
  }
}

std::string IoErrorText(int code) {
  switch (code) {
    case kIoFileNotFound:
      return "ファイルが見つかりません";
    case kIoBadFileName:
      return "不正なファイル名です";
    case kIoTooManyOpenFiles:
      return "オープンしたファイルが多すぎます";
    case kIoAccessDenied:
      return "ファイルへのアクセスが拒否されました";
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "I/O エラー (%d)", code);
      return text;
    }
  }
}

std::string ErrorBoxText(std::string_view text) {
  std::string boxText(text);
  // Any byte of a multi-byte UTF-8 character is above 0x7F, so the last byte decides alike.
  if (!boxText.empty() && static_cast<unsigned char>(boxText.back()) > '.') boxText += '.';
  return boxText;
}

}  // namespace romwriter
