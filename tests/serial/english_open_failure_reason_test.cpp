// The open-failure reasons in English, in a process of their own: the language is chosen once
// per process, and open_failure_reason_test checks the Japanese texts.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/translation.h"
#include "serial/open_failure_reason.h"

namespace romwriter {
namespace {

TEST(EnglishOpenFailureReason, NamesThePortThenTheCLibrarysReasonAndHint) {
  ASSERT_TRUE(UseLanguage(Language::English));
  struct Row {
    int error;
    const char* port;
    std::string expected;
  };
  const Row rows[] = {
      {ENOENT, "COM3", "Cannot open COM3 (/dev/ttyS2): No such file or directory"},
      {ENOTTY, "/dev/ttyUSB0", "Cannot open /dev/ttyUSB0: Inappropriate ioctl for device"},
      {EDOM, "COM1", "Cannot open COM1 (/dev/ttyS0): error " + std::to_string(EDOM)},
      {EBUSY, "COM1", "COM1 (/dev/ttyS0) is in use by another program"},
      {EACCES, "/dev/no-such-port",
       "Cannot open /dev/no-such-port: Permission denied (you may need to join the group that "
       "owns the device)"},
      {ENOENT, "", "Cannot open (no port name): No such file or directory"},
  };
  for (const Row& row : rows) EXPECT_EQ(OpenFailureReason(row.error, row.port), row.expected);
}

// The table's English is the C library's own (which UseLanguage has speak C.UTF-8's texts).
TEST(EnglishOpenFailureReason, EveryReasonIsTheCLibrarysEnglish) {
  ASSERT_TRUE(UseLanguage(Language::English));
  for (int error : {ENOENT, ENXIO, ENODEV, EIO, ENOTTY, EISDIR, ENOTDIR, ELOOP, ENAMETOOLONG, EROFS,
                    EMFILE, ENFILE, EINVAL, ENOMEM}) {
    EXPECT_EQ(OpenFailureReason(error, "/dev/x"),
              std::string("Cannot open /dev/x: ") + std::strerror(error));
  }
  for (int error : {EACCES, EPERM}) {
    EXPECT_TRUE(OpenFailureReason(error, "/dev/no-such-port")
                    .starts_with(std::string("Cannot open /dev/no-such-port: ") +
                                 std::strerror(error) + " ("));
  }
}

}  // namespace
}  // namespace romwriter
