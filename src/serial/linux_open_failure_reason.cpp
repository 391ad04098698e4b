#include "serial/open_failure_reason.h"

#include <grp.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "serial/port_name.h"

namespace romwriter {
namespace {

// The C library's own Japanese texts for what opening a device fails with, and through the
// catalog its English ones. A table, not strerror_l, because the Japanese texts need a
// generated Japanese locale, which most machines lack; English system text must never reach
// the Japanese message box.
constexpr std::array<std::pair<int, const char*>, 16> kReasons{{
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
    if (code == error) return Translate(text);
  }
  return FillIn(Translate("エラー番号 %1"), {std::to_string(error)});
}

std::string PermissionHint(std::string_view portname) {
  struct stat device {};
  const group* owner =
      stat(DevicePath(portname).c_str(), &device) == 0 ? getgrgid(device.st_gid) : nullptr;
  if (!owner) return Translate("（デバイスを所有するグループへの参加が必要かもしれません）");
  return FillIn(Translate("（デバイスを所有するグループ「%1」への参加が必要かもしれません）"),
                {owner->gr_name});
}

}  // namespace

std::string OpenFailureReason(int error, std::string_view portname) {
  // Exclusive mode answers EBUSY, the lock of another program EWOULDBLOCK.
  if (error == EBUSY || error == EWOULDBLOCK) {
    return FillIn(Translate("%1 は他のプログラムが使用中です"), {PortLabel(portname)});
  }
  std::string text = FillIn(Translate("%1 を開けません: %2"), {PortLabel(portname), Reason(error)});
  if (error == EACCES || error == EPERM) text += PermissionHint(portname);
  return text;
}

}  // namespace romwriter
