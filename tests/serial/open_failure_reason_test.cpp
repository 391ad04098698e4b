#include "serial/open_failure_reason.h"

#include <grp.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace romwriter {
namespace {

// Japanese whatever the locale, naming the port and the device it stands for.
TEST(OpenFailureReason, NamesThePortAndTheReasonInJapanese) {
  struct Row {
    int error;
    const char* port;
    std::string expected;
  };
  const Row rows[] = {
      {ENOENT, "COM3",
       "COM3 (/dev/ttyS2) を開けません: そのようなファイルやディレクトリはありません"},
      {ENXIO, "/dev/ttyUSB0",
       "/dev/ttyUSB0 を開けません: そのようなデバイスやアドレスはありません"},
      {EIO, "/dev/ttyACM0", "/dev/ttyACM0 を開けません: 入力/出力エラーです"},
      {EDOM, "COM1", "COM1 (/dev/ttyS0) を開けません: エラー番号 " + std::to_string(EDOM)},
      // Another program's exclusive mode, or its lock.
      {EBUSY, "COM1", "COM1 (/dev/ttyS0) は他のプログラムが使用中です"},
      {EWOULDBLOCK, "/dev/ttyUSB1", "/dev/ttyUSB1 は他のプログラムが使用中です"},
  };
  for (const Row& row : rows) EXPECT_EQ(OpenFailureReason(row.error, row.port), row.expected);
}

TEST(OpenFailureReason, AMissingDeviceStillGetsTheGeneralHint) {
  EXPECT_EQ(OpenFailureReason(EACCES, "/dev/no-such-port"),
            "/dev/no-such-port を開けません: 許可がありません"
            "（デバイスを所有するグループへの参加が必要かもしれません）");
}

// COM1 stands for /dev/ttyS0: the hint names that device's group, as for its path.
TEST(OpenFailureReason, ACOMNameHintsTheGroupOfItsDevice) {
  struct stat device {};
  if (stat("/dev/ttyS0", &device) != 0) GTEST_SKIP() << "no /dev/ttyS0 on this machine";
  const group* owner = getgrgid(device.st_gid);
  ASSERT_NE(owner, nullptr);
  const std::string hint = std::string("（デバイスを所有するグループ「") + owner->gr_name +
                           "」への参加が必要かもしれません）";
  EXPECT_EQ(OpenFailureReason(EACCES, "COM1"),
            "COM1 (/dev/ttyS0) を開けません: 許可がありません" + hint);
  EXPECT_EQ(OpenFailureReason(EPERM, "/dev/ttyS0"),
            "/dev/ttyS0 を開けません: 許可されていない操作です" + hint);
}

}  // namespace
}  // namespace romwriter
