// Loads from the Linux special files, which are refused, and from a file larger than the read
// bound.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "image/image_loader.h"
#include "image_load.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

using test::AllAre;
using test::kPrevious;
using test::Load;
using test::LoadFile;
using test::Texts;

// A pipe may never send and never end, a device such as /dev/zero never ends: neither is an
// image, and neither may keep the load waiting. A pipe with no writer is the one an open
// would wait on.
TEST(ImageLoaderTest, PipesAndDevicesAreRefusedWithoutWaiting) {
  test::TempDir dir;
  const std::string fifo = dir.File("image.hex");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    for (int format : {kIntelHexItem, kRawImageItem}) {
      std::future<Load> load = std::async(std::launch::async, [&] { return LoadFile(name, format); });
      // The bound only turns a hang into a failure: a writer then lets the open go on.
      const bool ended = load.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
      if (!ended) ::close(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
      ASSERT_TRUE(ended) << name;
      const Load loaded = load.get();
      EXPECT_EQ(loaded.result.status, LoadResult::Status::IoFailed) << name;
      EXPECT_EQ(loaded.result.error.code, kIoNotARegularFile) << name;
      EXPECT_TRUE(AllAre(loaded.image, kPrevious)) << name;
      EXPECT_TRUE(loaded.status.empty()) << name;
    }
  }
}

// A file of NUL bytes larger than the bound (sparse, so it costs no disk) is one endless line:
// NUL is an ordinary byte of a line, so only the read bound ends it, and says so.
TEST(ImageLoaderTest, AFileBeyondTheReadBoundEndsThere) {
  test::TempDir dir;
  const std::string file = dir.Write("huge.hex", "");
  std::filesystem::resize_file(file, kReadBound + 1);
  const Texts status{"長すぎる行:1<" + std::string(32, '\0') + "…>", ReadBoundText()};
  for (int format : {kIntelHexItem, kSRecordItem}) {
    Load load = LoadFile(file, format);
    EXPECT_EQ(load.result.status, LoadResult::Status::Loaded);
    EXPECT_TRUE(AllAre(load.image, 0xFF));
    EXPECT_EQ(load.status, status);
  }
}

}  // namespace
}  // namespace romwriter
