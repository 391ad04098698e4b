#include "serial/open_failure_reason.h"

#include <grp.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace romwriter {
namespace {

TEST(OpenFailureReason, OtherReasonsAreTheSystemsTextAlone) {
  EXPECT_EQ(OpenFailureReason(ENOENT, "/dev/ttyS0"), std::strerror(ENOENT));
  EXPECT_EQ(OpenFailureReason(EBUSY, "COM1"), std::strerror(EBUSY));
}

TEST(OpenFailureReason, AMissingDeviceStillGetsTheGeneralHint) {
  EXPECT_EQ(OpenFailureReason(EACCES, "/dev/no-such-port"),
            std::string(std::strerror(EACCES)) +
                "（デバイスを所有するグループへの参加が必要かもしれません）");
}

// COM1 stands for /dev/ttyS0: the hint names that device's group, as for its path.
TEST(OpenFailureReason, ACOMNameHintsTheGroupOfItsDevice) {
  struct stat device {};
  if (stat("/dev/ttyS0", &device) != 0) GTEST_SKIP() << "no /dev/ttyS0 on this machine";
  const group* owner = getgrgid(device.st_gid);
  ASSERT_NE(owner, nullptr);
  const std::string expected = std::string(std::strerror(EACCES)) +
                               "（デバイスを所有するグループ「" + owner->gr_name +
                               "」への参加が必要かもしれません）";
  EXPECT_EQ(OpenFailureReason(EACCES, "COM1"), expected);
  EXPECT_EQ(
      OpenFailureReason(EPERM, "/dev/ttyS0"),
      std::string(std::strerror(EPERM)) + expected.substr(std::strlen(std::strerror(EACCES))));
}

}  // namespace
}  // namespace romwriter
