#include "image/image_loader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "record_test_support.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

using test::Texts;

constexpr std::uint8_t kPrevious = 0x5A;

struct Load {
  LoadResult result;
  ImageBuffer image;
  Texts status;
};

// Loads into an image that holds an earlier image (all 0x5A), as the window's buffer would.
Load LoadFile(const std::string& fileName, int formatIndex) {
  Load load;
  load.image.fill(kPrevious);
  test::StatusLog log;
  load.result = LoadImageFile(fileName, formatIndex, load.image, log.Sink());
  load.status = log.texts;
  return load;
}

ImageBuffer ErasedWith(const test::Stores& stores) {
  ImageBuffer image;
  image.fill(0xFF);
  for (const auto& [address, value] : stores) image[address] = value;
  return image;
}

bool AllAre(const ImageBuffer& image, std::uint8_t value) {
  return std::all_of(image.begin(), image.end(), [value](std::uint8_t b) { return b == value; });
}

TEST(ImageLoaderTest, EmptyNameChangesNothing) {
  Load load = LoadFile("", kIntelHexItem);
  EXPECT_EQ(load.result.status, LoadResult::Status::EmptyName);
  EXPECT_EQ(load.status, Texts{"ファイル名が指定されていません。"});
  EXPECT_TRUE(AllAre(load.image, kPrevious));
}

// A typo in the name must not cost the user the image at hand.
TEST(ImageLoaderTest, NameThatCannotBeOpenedKeepsThePreviousImage) {
  test::TempDir dir;
  const struct {
    std::string name;
    int code;
  } cases[] = {
      {dir.File("absent.hex"), kIoFileNotFound},
      {dir.File("absent-folder/image.hex"), kIoBadFileName},
      {dir.path().string(), kIoAccessDenied},  // a folder
  };
  for (const auto& c : cases) {
    for (int format : {kIntelHexItem, kSRecordItem, kRawImageItem}) {
      Load load = LoadFile(c.name, format);
      EXPECT_EQ(load.result.status, LoadResult::Status::IoFailed) << c.name;
      EXPECT_EQ(load.result.error.code, c.code) << c.name;
      EXPECT_TRUE(AllAre(load.image, kPrevious)) << c.name;
      EXPECT_TRUE(load.status.empty());
    }
  }
}

TEST(ImageLoaderTest, TextLoadCopiesOnlyChipAddressesAndErasesTheRest) {
  test::TempDir dir;
  const std::string file = dir.Write("image.hex",
                                     ":0100100042AD\r\n"
                                     ":01800000116E\r\n"  // 0x8000: dropped silently
                                     ":01FFFF0012EF\r\n"  // 0xFFFF: dropped silently
                                     ":017FFF00334E\r\n"
                                     ":00000001FF\r\n");
  Load load = LoadFile(file, kIntelHexItem);
  EXPECT_EQ(load.result.status, LoadResult::Status::Loaded);
  EXPECT_TRUE(load.status.empty());
  EXPECT_EQ(load.image, ErasedWith({{0x10, 0x42}, {0x7FFF, 0x33}}));  // 0x8000 back to 0xFF
}

TEST(ImageLoaderTest, ReadingRulesDecideWhichLinesReachTheReader) {
  test::TempDir dir;
  const struct {
    std::string name;
    std::string text;
    int format;
    test::Stores stores;
    Texts status;
  } cases[] = {
      {"empty.hex", "", kIntelHexItem, {}, {"異常行:1<>"}},
      {"empty.s", "", kSRecordItem, {}, {"異常行:1<>"}},
      {"third-line-empty.hex",
       ":0100000011EE\r\nbad line here\r\n\r\n:0100010022DC\r\n",
       kIntelHexItem,
       {{0, 0x11}},
       {"スキップ行:2<bad line here>"}},
      {"end-record.hex",
       ":0100000011EE\r\n:00000001FF\r\n:0100010022DC\r\n",
       kIntelHexItem,
       {{0, 0x11}},
       {}},
      {"lf.hex", ":0100000011EE\n:0100010022DC\n", kIntelHexItem, {{0, 0x11}, {1, 0x22}}, {}},
      {"cr.s", "S104000011EA\rS104000122D8\r", kSRecordItem, {{0, 0x11}, {1, 0x22}}, {}},
      {"ctrl-z-after.s",
       "S104000011EA\r\n\x1A"
       "S104000122D8\r\n",
       kSRecordItem,
       {{0, 0x11}},
       {}},
      {"ctrl-z-inside.s",
       "S10400001\x1A"
       "19A\r\nS104000122D8\r\n",
       kSRecordItem,
       {{0, 0x01}},
       {"チェックサム不一致:1<S10400001>"}},
      {"after-s9.s", "S9030000FC\nS104000011EA\n", kSRecordItem, {{0, 0x11}}, {}},
      {"two-diagnostics.s",
       "garbage\nS104000011EB\n",
       kSRecordItem,
       {{0, 0x11}},
       {"スキップ行:1<garbage>", "チェックサム不一致:2<S104000011EB>"}},
  };
  for (const auto& c : cases) {
    Load load = LoadFile(dir.Write(c.name, c.text), c.format);
    EXPECT_EQ(load.result.status, LoadResult::Status::Loaded) << c.name;
    EXPECT_EQ(load.image, ErasedWith(c.stores)) << c.name;
    EXPECT_EQ(load.status, c.status) << c.name;
  }
}

// A pipe whose writer sends the text and then keeps its end open until the test is over: the
// load must end where the reading rules end it, without waiting for the pipe to close.
TEST(ImageLoaderTest, TextLoadEndsAtTheRulesOnAPipeThatStaysOpen) {
  test::TempDir dir;
  const struct {
    std::string name;
    std::string text;
    int format;
  } cases[] = {
      {"end-record.hex", ":0100000011EE\r\n:00000001FF\r\n", kIntelHexItem},
      {"end-record-cr.hex", ":0100000011EE\r:00000001FF\r", kIntelHexItem},
      {"empty-line.s", "S104000011EA\r\n\r\n", kSRecordItem},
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
// line limit ends it. Its start is diagnosed like any line that is no record, and nothing
// more is read.
TEST(ImageLoaderTest, EndlessDeviceEndsAfterItsFirstLineIsDiagnosed) {
  const Texts status{"スキップ行:1<" + std::string(kLongestLine, '\0') + ">"};
  for (int format : {kIntelHexItem, kSRecordItem}) {
    Load load = LoadFile("/dev/zero", format);
    EXPECT_EQ(load.result.status, LoadResult::Status::Loaded);
    EXPECT_TRUE(AllAre(load.image, 0xFF));
    EXPECT_EQ(load.status, status);
  }
}

TEST(ImageLoaderTest, RawImageFileFillsFromAddressZero) {
  test::TempDir dir;
  const std::string hundred(100, '\x01');
  std::string exact(kImageBufSize, '\x02');
  exact.back() = '\x55';
  std::string longer(40000, '\x03');
  longer[0x8000] = '\x66';
  const struct {
    std::string name;
    std::string bytes;
    std::size_t filled;
    int format;
  } cases[] = {
      {"hundred.bin", hundred, 100, kRawImageItem},
      {"exact.bin", exact, kImageBufSize, kRawImageItem},
      {"longer.bin", longer, kImageBufSize, kRawImageItem},
      {"empty.bin", "", 0, kRawImageItem},
      {"nothing-chosen.bin", hundred, 100, -1},
      {"out-of-range.bin", hundred, 100, 3},
  };
  for (const auto& c : cases) {
    Load load = LoadFile(dir.Write(c.name, c.bytes), c.format);
    EXPECT_EQ(load.result.status, LoadResult::Status::Loaded) << c.name;
    ImageBuffer expected;
    expected.fill(0xFF);
    std::copy_n(c.bytes.begin(), c.filled, expected.begin());
    EXPECT_EQ(load.image, expected) << c.name;
  }
}

TEST(ImageLoaderTest, ReadOnlyRawImageFileLoads) {
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "\x12\x34");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  Load load = LoadFile(file, kRawImageItem);
  EXPECT_EQ(load.result.status, LoadResult::Status::Loaded);
  EXPECT_EQ(load.image, ErasedWith({{0, 0x12}, {1, 0x34}}));
}

}  // namespace
}  // namespace romwriter
