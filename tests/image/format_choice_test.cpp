#include "image/format_choice.h"

#include <gtest/gtest.h>

#include <string_view>

namespace romwriter {
namespace {

TEST(FormatChoiceTest, ExtensionSelectsTheItem) {
  const struct {
    std::string_view name;
    int item;
  } cases[] = {
      {"a.hex", kIntelHexItem},
      {"A.HEX", kIntelHexItem},
      {"a.ihx", kIntelHexItem},
      {"a.IHex", kIntelHexItem},
      {"a.s", kSRecordItem},
      {"a.Mot", kSRecordItem},
      {"a.mot", kSRecordItem},
      {"a.s19", kSRecordItem},
      {"a.S28", kSRecordItem},
      {"a.s37", kSRecordItem},
      {"a.srec", kSRecordItem},
      {"a.sx", kSRecordItem},
      {"a.s68", kSRecordItem},
      {"a.S1", kSRecordItem},
      {"a.s2", kSRecordItem},
      {"a.s3", kSRecordItem},
      {"a.s4", kRawImageItem},
      {"a.bin", kRawImageItem},
      {"a", kRawImageItem},
      {"", kRawImageItem},
      {"a.hex.bin", kRawImageItem},
      {"a.bin.hex", kIntelHexItem},
      {"a.hexx", kRawImageItem},
      {"a.", kRawImageItem},
      {".hex", kIntelHexItem},
      {"C:\\roms.hex\\image", kRawImageItem},  // the last "." lies in a folder name
      {"/home/u/roms.s19/image", kRawImageItem},
      {"C:image.s", kSRecordItem},
      {"C:rom.hex:stream", kRawImageItem},
      {"ファイル.hex", kIntelHexItem},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIndexForFileName(c.name), c.item) << c.name;
}

TEST(FormatChoiceTest, FirstBytesThatBeginARecordSelectItsFormat) {
  const struct {
    std::string_view start;
    std::optional<int> item;
  } cases[] = {
      {":020", kIntelHexItem},
      {":ff", kIntelHexItem},
      {"S00F", kSRecordItem},
      {"S9030000FC", kSRecordItem},
      {":0", std::nullopt},
      {":0G0", std::nullopt},
      {"SX05", std::nullopt},
      {"S1", std::nullopt},
      {" :020", std::nullopt},
      {"s105", std::nullopt},
      {"", std::nullopt},
      {"\x7F"
       "ELF",
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIndexForContent(c.start), c.item) << c.start;
}

TEST(FormatChoiceTest, CommandLineNamesSelectTheItem) {
  EXPECT_EQ(FormatIndexForFormatName("ihex"), kIntelHexItem);
  EXPECT_EQ(FormatIndexForFormatName("srec"), kSRecordItem);
  EXPECT_EQ(FormatIndexForFormatName("raw"), kRawImageItem);
  EXPECT_EQ(FormatIndexForFormatName("IHEX"), std::nullopt);
  EXPECT_EQ(FormatIndexForFormatName(""), std::nullopt);
}

}  // namespace
}  // namespace romwriter
