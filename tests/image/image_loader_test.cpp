/*
 * Runs LoadImageFile on real files in a temporary folder and checks the result status, every byte
 * of the image, and the status texts reported. A load that cannot start, because there is no name
 * or the name will not open, must leave the earlier 0x5A image untouched. A load that starts
 * replaces the whole image, with 0xFF wherever the file gives no byte. The tables cover the line
 * rules of both text formats and the raw copy from address zero.
 */
#include "image/image_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "image_load.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

using test::AllAre;
using test::ErasedWith;
using test::kPrevious;
using test::Load;
using test::LoadFile;
using test::Texts;

// With no name nothing is opened: a status text reports it and the image keeps 0x5A.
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
  // Every format expects the same code, so an open failure is reported the same way whichever
  // format was chosen.
  for (const auto& c : cases) {
    for (int format : {kIntelHexItem, kSRecordItem, kRawImageItem}) {
      Load load = LoadFile(c.name, format);
      EXPECT_EQ(load.result.status, LoadResult::Status::IoFailed) << c.name;
      EXPECT_EQ(load.result.error.code, c.code) << c.name;
      EXPECT_TRUE(AllAre(load.image, kPrevious)) << c.name;
      // The failure comes back in result.error, and no status text is logged for it.
      EXPECT_TRUE(load.status.empty());
    }
  }
}

TEST(ImageLoaderTest, TextLoadCopiesOnlyChipAddressesAndErasesTheRest) {
  test::TempDir dir;
  const std::string file = dir.Write("image.hex",
                                     ":0100100042AD\r\n"
                                     ":01800000116E\r\n"  // 0x8000: outside the image
                                     ":01FFFF0012EF\r\n"  // 0xFFFF: outside the image
                                     ":017FFF00334E\r\n"
                                     ":00000001FF\r\n");
  Load load = LoadFile(file, kIntelHexItem);
  EXPECT_EQ(load.result.status, LoadResult::Status::Loaded);
  EXPECT_TRUE(load.status.empty());
  // Every byte the file leaves out is 0xFF, not kPrevious. The records at 0x8000 and 0xFFFF store
  // nothing, since the image ends at 0x7FFF.
  EXPECT_EQ(load.image, ErasedWith({{0x10, 0x42}, {0x7FFF, 0x33}}));  // 0x8000 back to 0xFF
}

// Each case gives a file, its format, the bytes it should place and its status texts in order.
// Each text gives the line number after the colon and a detail between '<' and '>'.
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
      {"only-empty-lines.s", "\r\n\n", kSRecordItem, {}, {"異常行:1<>"}},
      // Empty lines are passed over and counted, as srec_cat reads them.
      {"empty-lines-between.hex",
       "\r\n:0100000011EE\r\nbad line here\r\n\r\n\n:0100010022DC\r\n\r\n",
       kIntelHexItem,
       {{0, 0x11}, {1, 0x22}},
       {"スキップ行:3<bad line here>"}},
      {"byte-order-mark.hex", "\xEF\xBB\xBF:0100000011EE\r\n", kIntelHexItem, {{0, 0x11}}, {}},
      {"byte-order-mark-only.s", "\xEF\xBB\xBF", kSRecordItem, {}, {"異常行:1<>"}},
      // Only at the file's start is the mark no part of the text.
      {"byte-order-mark-later.s",
       "S104000011EA\n\xEF\xBB\xBFS104000122D8\n",
       kSRecordItem,
       {{0, 0x11}},
       {"スキップ行:2<\xEF\xBB\xBFS104000122D8>"}},
      {"long-line.hex",
       ":0100000011EE\r\n:" + std::string(kLongestLine, 'A') + "\r\n:0100010022DC\r\n",
       kIntelHexItem,
       {{0, 0x11}, {1, 0x22}},
       {"長すぎる行:2<:" + std::string(31, 'A') + "…>"}},
      {"end-record-last.hex",
       ":0100000011EE\r\n:00000001FF\r\n\r\n\x1A",
       kIntelHexItem,
       {{0, 0x11}},
       {}},
      // Two files joined with cat: the second file's records are counted, not loaded; what
      // is no record after the end (a text, NUL padding) is not counted.
      {"end-record-then-records.hex",
       ":0100000011EE\r\n:00000001FF\r\n;comment\r\n:0100010022DC\r\n:00000001FF\r\n" +
           std::string(8, '\0'),
       kIntelHexItem,
       {{0, 0x11}},
       {"終了レコード以降の未読行:2<2行>"}},
      // A record that gives an address another value keeps the later one and is reported; the
      // same value again is no conflict.
      {"conflicting-values.hex",
       ":020000001122CB\n:0100000011EE\n:0100010033CB\n:0100010022DC\n",
       kIntelHexItem,
       {{0, 0x11}, {1, 0x22}},
       {"アドレス重複行:3<0x0001>", "アドレス重複行:4<0x0001>"}},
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
       {},
       {"チェックサム不一致:1<S10400001>"}},
      {"after-s9.s", "S9030000FC\nS104000011EA\n", kSRecordItem, {{0, 0x11}}, {}},
      {"two-diagnostics.s",
       "garbage\nS104000011EB\n",
       kSRecordItem,
       {},
       {"スキップ行:1<garbage>", "チェックサム不一致:2<S104000011EB>"}},
  };
  // Every case must still count as Loaded: bad lines are reported but never stop the load.
  for (const auto& c : cases) {
    Load load = LoadFile(dir.Write(c.name, c.text), c.format);
    EXPECT_EQ(load.result.status, LoadResult::Status::Loaded) << c.name;
    EXPECT_EQ(load.image, ErasedWith(c.stores)) << c.name;
    EXPECT_EQ(load.status, c.status) << c.name;
  }
}

// A raw file is copied from address zero, up to kImageBufSize bytes. A longer file is cut there,
// and an empty one leaves all 0xFF. A format index of -1 or 3, outside the three items, also loads
// as raw.
TEST(ImageLoaderTest, RawImageFileFillsFromAddressZero) {
  test::TempDir dir;
  const std::string hundred(100, '\x01');
  std::string exact(kImageBufSize, '\x02');
  exact.back() = '\x55';
  std::string longer(40000, '\x03');
  // 0x66 sits on the first byte past the image, so the comparison fails if the copy runs past
  // kImageBufSize.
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
    // The filled bytes come from the file and the rest stays 0xFF. For example, hundred.bin gives
    // 100 bytes of 0x01 and then 0xFF, while longer.bin gives only its first kImageBufSize bytes.
    std::copy_n(c.bytes.begin(), c.filled, expected.begin());
    EXPECT_EQ(load.image, expected) << c.name;
  }
}

TEST(ImageLoaderTest, ReadOnlyRawImageFileLoads) {
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "\x12\x34");
  // The file is readable by its owner only, so the load must open it without asking for write
  // access.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  Load load = LoadFile(file, kRawImageItem);
  EXPECT_EQ(load.result.status, LoadResult::Status::Loaded);
  EXPECT_EQ(load.image, ErasedWith({{0, 0x12}, {1, 0x34}}));
}

}  // namespace
}  // namespace romwriter
