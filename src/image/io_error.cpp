#include "image/io_error.h"

#include <cerrno>
#include <string>

#include "platform/text_pattern.h"
#include "platform/translation.h"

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
    case EINTR:
      return {kIoInterrupted};
    default:
      return {err};
  }
}

std::string IoErrorText(int code) {
  switch (code) {
    case kIoFileNotFound:
      return Translate("ファイルが見つかりません");
    case kIoBadFileName:
      return Translate("不正なファイル名です");
    case kIoTooManyOpenFiles:
      return Translate("オープンしたファイルが多すぎます");
    case kIoAccessDenied:
      return Translate("ファイルへのアクセスが拒否されました");
    case kIoInterrupted:
      return Translate("中断されました");
    case kIoNotARegularFile:
      return Translate("通常のファイルではありません");
    default:
      return FillIn(Translate("I/O エラー (%1)"), {std::to_string(code)});
  }
}

std::string ErrorBoxText(std::string_view text) {
  std::string boxText(text);
  // Any byte of a multi-byte UTF-8 character is above 0x7F, so the last byte decides alike.
  if (!boxText.empty() && static_cast<unsigned char>(boxText.back()) > '.') boxText += '.';
  return boxText;
}

}  // namespace romwriter
