/*
 * Checks the three ways a load format is picked: by the file name's extension, by the first bytes
 * of the file, and by a command-line format name. Each answers with one of kIntelHexItem,
 * kSRecordItem or kRawImageItem. The content and format-name checks answer std::nullopt when
 * nothing matches, while a file name with no known extension falls to the raw item.
 */
#include "image/format_choice.h"

#include <gtest/gtest.h>

#include <string_view>

namespace romwriter {
namespace {

// Only the text after the last dot counts, with case ignored: "a.bin.hex" is Intel HEX but
// "a.hex.bin" is raw. A dot that comes before a '\' or '/', or a known extension followed by a ':'
// stream suffix, gives the raw item.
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

// The first line must be a record's digits throughout: a Z80 image may begin with
// 3A 31 30 ("LD A,(3031h)"), which reads ":10".
TEST(FormatChoiceTest, AFirstLineThatIsARecordSelectsItsFormat) {
  // item is std::nullopt where the bytes match neither format: a space before the mark, a
  // lowercase 's', a non-hex digit, a line too short for any record, or no text at all.
  const struct {
    std::string_view start;
    std::optional<int> item;
  } cases[] = {
      {":00000001FF", kIntelHexItem},
      {":020000000102FB\r\n\x01\x02", kIntelHexItem},
      {":10000000aabbccddeeff\n", kIntelHexItem},  // a damaged record is still a record
      {"S9030000FC", kSRecordItem},
      {"S00F000068656C6C6F202020202000003C \r\n", kSRecordItem},
      {"\xEF\xBB\xBF:00000001FF\r\n", kIntelHexItem},  // after a byte-order mark
      {"\xEF\xBB\xBF"
       "S9030000FC",
       kSRecordItem},
      {":10\x01\xC3\x10\x7F\r\n", std::nullopt},
      {":1000000\r\n", std::nullopt},  // shorter than any record
      {"S903FC", std::nullopt},
      {":0G000001FF", std::nullopt},
      {"SX030000FC", std::nullopt},
      {" :00000001FF", std::nullopt},
      {"s9030000FC", std::nullopt},
      {"", std::nullopt},
      {"\x7F"
       "ELF",
       std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatIndexForContent(c.start), c.item) << testing::PrintToString(c.start);
  }
}

// Format names match exactly, so "IHEX" and an empty name give no item.
TEST(FormatChoiceTest, CommandLineNamesSelectTheItem) {
  EXPECT_EQ(FormatIndexForFormatName("ihex"), kIntelHexItem);
  EXPECT_EQ(FormatIndexForFormatName("srec"), kSRecordItem);
  EXPECT_EQ(FormatIndexForFormatName("raw"), kRawImageItem);
  EXPECT_EQ(FormatIndexForFormatName("IHEX"), std::nullopt);
  EXPECT_EQ(FormatIndexForFormatName(""), std::nullopt);
}

}  // namespace
}  // namespace romwriter
