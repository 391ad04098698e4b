#include <gtest/gtest.h>

#include "serial/port_name.h"

namespace romwriter {
namespace {

TEST(Win32PortNameTest, NamesGoIntoTheDeviceNamespaceOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "\\\\.\\COM1"}, {"COM10", "\\\\.\\COM10"},        {"COM256", "\\\\.\\COM256"},
      {"com3", "\\\\.\\com3"}, {"\\\\.\\COM12", "\\\\.\\COM12"}, {"\\\\?\\COM5", "\\\\?\\COM5"},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(DevicePath(name), path) << name;
}

}  // namespace
}  // namespace romwriter
