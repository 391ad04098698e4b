// Loads from the Linux special files: a pipe and an endless device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "image/image_loader.h"
#include "image_load.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

using test::AllAre;
using test::ErasedWith;
using test::Load;
using test::LoadFile;
using test::Texts;

// A pipe whose writer sends the text and then keeps its end open until the test is over: the
// load must end where the reading rules end it, without waiting for the pipe to close. (After
// an empty line it reads on, to count the lines left unread, so there the pipe's end ends it.)
TEST(ImageLoaderTest, TextLoadEndsAtTheRulesOnAPipeThatStaysOpen) {
  test::TempDir dir;
  const struct {
    std::string name;
    std::string text;
    int format;
  } cases[] = {
      {"end-record.hex", ":0100000011EE\r\n:00000001FF\r\n", kIntelHexItem},
      {"end-record-cr.hex", ":0100000011EE\r:00000001FF\r", kIntelHexItem},
      {"ctrl-z.s", "S104000011EA\r\n\x1A", kSRecordItem},
  };
  for (const auto& c : cases) {
    const std::string fifo = dir.File(c.name);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::promise<void> testOver;
    std::thread writer([&fifo, &c, over = testOver.get_future()] {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      if (::write(fd, c.text.data(), c.text.size()) == static_cast<ssize_t>(c.text.size())) {
        over.wait();
      }
      ::close(fd);
    });
    std::future<Load> load =
        std::async(std::launch::async, [&] { return LoadFile(fifo, c.format); });
    // The bound only turns a hang into a failure: closing the pipe then lets the load end.
    const bool endedWhileOpen =
        load.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    testOver.set_value();
    writer.join();
    EXPECT_TRUE(endedWhileOpen) << c.name;
    const Load loaded = load.get();
    EXPECT_EQ(loaded.result.status, LoadResult::Status::Loaded) << c.name;
    EXPECT_EQ(loaded.image, ErasedWith({{0, 0x11}})) << c.name;
    EXPECT_TRUE(loaded.status.empty()) << c.name;
  }
}

// /dev/zero is one endless line of NUL bytes: NUL is an ordinary byte of a line, so only the
// read bound ends it, and says so.
TEST(ImageLoaderTest, EndlessDeviceEndsAtTheReadBound) {
  const Texts status{"長すぎる行:1<" + std::string(32, '\0') + "…>", ReadBoundText()};
  for (int format : {kIntelHexItem, kSRecordItem}) {
    Load load = LoadFile("/dev/zero", format);
    EXPECT_EQ(load.result.status, LoadResult::Status::Loaded);
    EXPECT_TRUE(AllAre(load.image, 0xFF));
    EXPECT_EQ(load.status, status);
  }
}

}  // namespace
}  // namespace romwriter
