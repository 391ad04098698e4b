/*
 * Checks DevicePath: "COMn" with n from 1 to 256, no leading zero, upper case and nothing around
 * it becomes /dev/ttyS(n-1), so COM256 gives ttyS255; every other text comes back unchanged.
 */
#include <gtest/gtest.h>

#include "serial/port_name.h"

namespace romwriter {
namespace {

TEST(PortNameTest, ComNamesMapToTtySAndOtherTextsStay) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"},
      {"COM2", "/dev/ttyS1"},
      {"COM256", "/dev/ttyS255"},
      {"COM0", "COM0"},
      {"COM257", "COM257"},
      {"COM01", "COM01"},
      {"com1", "com1"},
      {"COM1 ", "COM1 "},
      {"COM", "COM"},
      {"COM-1", "COM-1"},
      {"/dev/pts/3", "/dev/pts/3"},
      {"", ""},
      {"COM99999999999", "COM99999999999"},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(DevicePath(name), path) << name;
}

}  // namespace
}  // namespace romwriter
