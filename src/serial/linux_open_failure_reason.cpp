#include "serial/open_failure_reason.h"

#include <grp.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <utility>

#include "serial/port_name.h"

namespace romwriter {
namespace {

// The C library's own Japanese texts for what opening a device fails with. A table, not
// strerror_l, because those texts need a generated Japanese locale, which most machines lack;
// English system text must never reach the Japanese message box.
constexpr std::array<std::pair<int, std::string_view>, 16> kReasons{{
    {ENOENT, "そのようなファイルやディレクトリはありません"},
    {EACCES, "許可がありません"},
    {EPERM, "許可されていない操作です"},
    {ENXIO, "そのようなデバイスやアドレスはありません"},
    {ENODEV, "そのようなデバイスはありません"},
    {EIO, "入力/出力エラーです"},
    {ENOTTY, "デバイスに対する不適切なioctlです"},
    {EISDIR, "ディレクトリです"},
    {ENOTDIR, "ディレクトリではありません"},
    {ELOOP, "シンボリックリンクの階層が多すぎます"},
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {EROFS, "読み込み専用ファイルシステムです"},
    {EMFILE, "ファイルを開きすぎです"},
    {ENFILE, "システム中のファイルを開きすぎです"},
    {EINVAL, "無効な引数です"},
    {ENOMEM, "メモリを確保できません"},
}};

std::string Reason(int error) {
  for (const auto& [code, text] : kReasons) {
    if (code == error) return std::string(text);
  }
  return "エラー番号 " + std::to_string(error);
}

std::string PermissionHint(std::string_view portname) {
  struct stat device {};
  const group* owner =
      stat(DevicePath(portname).c_str(), &device) == 0 ? getgrgid(device.st_gid) : nullptr;
  if (!owner) return "（デバイスを所有するグループへの参加が必要かもしれません）";
  return std::string("（デバイスを所有するグループ「") + owner->gr_name +
         "」への参加が必要かもしれません）";
}

}  // namespace

std::string OpenFailureReason(int error, std::string_view portname) {
  // Exclusive mode answers EBUSY, the lock of another program EWOULDBLOCK.
  if (error == EBUSY || error == EWOULDBLOCK) {
    return PortLabel(portname) + " は他のプログラムが使用中です";
  }
  std::string text = PortLabel(portname) + " を開けません: " + Reason(error);
  if (error == EACCES || error == EPERM) text += PermissionHint(portname);
  return text;
}

}  // namespace romwriter
