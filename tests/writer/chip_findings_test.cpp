// What a read of the chip holds, where reads disagree, which differences of a verify an erase
// mends, and the fields all of it adds to a record and to --progress json.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "writer/chip_findings.h"
#include "writer/chip_read_analysis.h"
#include "writer/chip_reads.h"
#include "writer/chip_record.h"
#include "writer/data_bits.h"
#include "writer/difference_classes.h"

namespace romwriter {
namespace {

// Bytes that use every bit both ways, as code does.
std::vector<std::uint8_t> Varied(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // The i / 256 term shifts each 256-byte block, so a whole read does not repeat itself every 256
  // bytes: byte 0 is 0 but byte 256 is 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + i / 256);
  return bytes;
}

std::vector<std::uint8_t> Repeat(const std::vector<std::uint8_t>& block, int times) {
  std::vector<std::uint8_t> bytes;
  // Zero or negative times gives an empty vector.
  for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

std::vector<std::uint8_t> WithBlankFrom(std::vector<std::uint8_t> bytes, std::size_t from) {
  // from must not exceed the size; everything from it on becomes the blank value 0xFF.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), 0xFF);
  return bytes;
}

std::vector<std::uint8_t> WithBitCleared(std::vector<std::uint8_t> bytes, int bit) {
  // Clears one bit in every byte: bit 5 turns 0xFF into 0xDF.
  for (std::uint8_t& byte : bytes) byte &= static_cast<std::uint8_t>(~(1u << bit));
  return bytes;
}

TEST(ChipReadAnalysisTest, TellsWhatTheReadHolds) {
  struct Case {
    const char* name;
    const char* romType;
    std::int32_t start;
    std::vector<std::uint8_t> bytes;
    ChipContents contents;
    std::string smallerType;
    int copies;
    std::int32_t blankFrom;
    std::vector<StuckDataBit> stuck;
  };
  // blankFrom is -1 and copies 0 where the case has no blank top or repeat. The blank top names
  // the type its data fits: 0x2000 gives 2764 and 0x4000 gives 27128. A blank upper half of a 2764
  // names none, and a blank upper eighth counts as plain data.
  const std::vector<Case> cases = {
      {"blank 27256", "27256", 0, std::vector<std::uint8_t>(0x8000, 0xFF), ChipContents::Blank,
       "", 0, -1, {}},
      {"no chip: all 0x00", "2764", 0, std::vector<std::uint8_t>(0x2000, 0x00),
       ChipContents::OneByte, "", 0, -1, {}},
      {"one byte everywhere", "27128", 0, std::vector<std::uint8_t>(0x4000, 0x7E),
       ChipContents::OneByte, "", 0, -1, {}},
      {"2764 read as 27256", "27256", 0, Repeat(Varied(0x2000), 4), ChipContents::Repeated,
       "2764", 4, -1, {}},
      {"2764 read as 27128", "27128", 0, Repeat(Varied(0x2000), 2), ChipContents::Repeated,
       "2764", 2, -1, {}},
      {"27128 read as 27256", "27256", 0, Repeat(Varied(0x4000), 2), ChipContents::Repeated,
       "27128", 2, -1, {}},
      {"upper three quarters blank", "27256", 0, WithBlankFrom(Varied(0x8000), 0x2000),
       ChipContents::UpperBlank, "2764", 0, 0x2000, {}},
      {"upper half blank", "27256", 0, WithBlankFrom(Varied(0x8000), 0x4000),
       ChipContents::UpperBlank, "27128", 0, 0x4000, {}},
      {"upper half of a 2764 blank", "2764", 0, WithBlankFrom(Varied(0x2000), 0x1000),
       ChipContents::UpperBlank, "", 0, 0x1000, {}},
      {"only the upper eighth blank: data", "27256", 0, WithBlankFrom(Varied(0x8000), 0x7000),
       ChipContents::Data, "", 0, -1, {}},
      {"a range is no whole chip", "27256", 0x100, Repeat(Varied(0x100), 4), ChipContents::Data,
       "", 0, -1, {}},
      {"D5 never 1", "2764", 0, WithBitCleared(Varied(0x2000), 5), ChipContents::Data, "", 0,
       -1, {{5, 0}}},
      {"D0 and D7 never change", "2764", 0,
       [] {
         std::vector<std::uint8_t> bytes = Varied(0x2000);
         // Keeps bits 1 to 6, clears D0 and sets D7, so the expected stuck pairs are bit 0 at 0
         // and bit 7 at 1.
         for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>((byte & 0x7E) | 0x80);
         return bytes;
       }(),
       ChipContents::Data, "", 0, -1, {{0, 0}, {7, 1}}},
      {"a bit stuck in a repeated read too", "27256", 0,
       Repeat(WithBitCleared(Varied(0x2000), 3), 4), ChipContents::Repeated, "2764", 4, -1,
       {{3, 0}}},
      {"a short range says nothing of its bits", "2764", 0, WithBitCleared(Varied(255), 5),
       ChipContents::Data, "", 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChipReadAnalysis analysis = AnalyzeChipRead(c.romType, c.start, c.bytes);
    EXPECT_EQ(analysis.contents, c.contents);
    EXPECT_EQ(analysis.smallerType, c.smallerType);
    EXPECT_EQ(analysis.copies, c.copies);
    EXPECT_EQ(analysis.blankFrom, c.blankFrom);
    EXPECT_EQ(analysis.stuckBits, c.stuck);
    // Every case yields at least one finding, a blank chip included.
    EXPECT_FALSE(ChipReadFindings(analysis).empty());
  }
}

TEST(ChipReadAnalysisTest, FindingsNameTheSmallerTypeAndThePinOfAStuckBit) {
  const std::vector<std::string> repeated =
      ChipReadFindings(AnalyzeChipRead("27256", 0, Repeat(Varied(0x2000), 4)));
  // Four copies of 8192 bytes give a single finding, which names the size, the count and the type
  // to read again as.
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(repeated[0],
            "同じ 8192 バイトが 4 回繰り返されています: 2764 を読んだようです。"
            "2764 として読み直してください。");
  const std::vector<std::string> stuck =
      ChipReadFindings(AnalyzeChipRead("2764", 0, WithBitCleared(Varied(0x2000), 5)));
  // Two findings here; the second is about D5 and its pin 17.
  ASSERT_EQ(stuck.size(), 2u);
  EXPECT_EQ(stuck[1], "D5 は常に 0 です: ピン 17 とソケットを確かめてください。");
  EXPECT_EQ(ChipReadFindings(AnalyzeChipRead("27256", 0, WithBlankFrom(Varied(0x8000), 0x2000)))[0],
            "上位 3/4（0x2000～0x7FFF）は空です: イメージはROMより小さいようです。"
            "2764 に収まります。");
}

TEST(DataBitsTest, PinsOfTheTwentyEightPinPackage) {
  const int pins[] = {11, 12, 13, 15, 16, 17, 18, 19};
  // Pins run 11 to 13 and then 15 to 19, with 14 skipped.
  for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(DataBitPin(bit), pins[bit]) << bit;
  // Mask 0x21 holds bits 0 and 5.
  EXPECT_EQ(DataBitsText(0x21), "D0（ピン 11）、D5（ピン 17）");
  EXPECT_EQ(DataBitNames(0x21), "D0 D5");
}

TEST(ChipReadsTest, EveryLaterReadIsComparedWithTheFirst) {
  const std::vector<std::uint8_t> first = Varied(64);
  std::vector<std::uint8_t> second = first;
  std::vector<std::uint8_t> third = first;
  second[3] ^= 0x20;
  third[3] ^= 0x01;
  third[40] ^= 0x80;
  std::vector<std::uint8_t> differing(first.size(), 0);
  // A read compared with itself adds no bits, so the result still agrees.
  AddDifferingBits(first, first, differing);
  EXPECT_TRUE(DisagreementOf(0x100, differing).Agrees());
  AddDifferingBits(first, second, differing);
  AddDifferingBits(first, third, differing);
  // Differing bits pile up per byte: 0x20 and 0x01 at offset 3, and 0x80 at offset 40. With base
  // 0x100 that gives 2 addresses, 0x103 and 0x128, and bits 0xA1.
  const ReadDisagreement disagreement = DisagreementOf(0x100, differing);
  EXPECT_EQ(disagreement.count, 2);
  EXPECT_EQ(disagreement.firstAddresses, (std::vector<std::int32_t>{0x103, 0x128}));
  EXPECT_EQ(disagreement.bits, 0xA1);
  // The second argument is the number of reads, shown at the start of the text.
  EXPECT_EQ(ReadDisagreementText(disagreement, 3),
            "3回の読み出しが 2 か所で違います: 0x0103 0x0128\r"
            "違うビット: D0（ピン 11）、D5（ピン 17）、D7（ピン 19）\r"
            "ROMの差し込みと、ソケットとピンの接触を確かめてください。");
  // The addresses listed stop at sixteen; the count goes on.
  std::vector<std::uint8_t> many(100, 0x04);
  // All 100 bytes differ in bit 2; the count stays 100 while the list stops at
  // kDisagreeingAddressesListed. The text ends its list at 0x000F followed by an ellipsis.
  const ReadDisagreement lots = DisagreementOf(0, many);
  EXPECT_EQ(lots.count, 100);
  EXPECT_EQ(lots.firstAddresses.size(), kDisagreeingAddressesListed);
  EXPECT_NE(ReadDisagreementText(lots, 2).find("0x000F …"), std::string::npos);
}

TEST(DifferenceClassesTest, EachDifferenceGoesToTheClassThatMendsIt) {
  struct Case {
    const char* name;
    std::vector<ByteDifference> differences;
    DifferenceClasses classes;
  };
  // Each difference is address, ROM byte, file byte. A bit that is 0 in the ROM and 1 in the file
  // needs an erase, and the reverse needs programming. The last field is set when one bit alone
  // accounts for every difference. In the one-bit case every pair XORs to 0x20, so the bit is 5.
  const std::vector<Case> cases = {
      {"none", {}, {}},
      {"0 where the file wants 1: erase", {{0, 0xF0, 0xF1}}, {1, 0, 0, 0}},
      {"1 where the file wants 0: program", {{0, 0xFF, 0x3C}}, {0, 1, 0, std::nullopt}},
      {"both in one byte", {{0, 0x0F, 0xF0}}, {0, 0, 1, std::nullopt}},
      {"one bit accounts for all", {{0, 0x00, 0x20}, {9, 0xFF, 0xDF}, {12, 0x11, 0x31}},
       {2, 1, 0, 5}},
      {"single bits, but two of them", {{0, 0x00, 0x20}, {9, 0x00, 0x40}}, {2, 0, 0, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyDifferences(c.differences), c.classes);
  }
  // The text counts each class and, where one bit accounts for all, names it with its pin.
  EXPECT_EQ(DifferenceClassesText({2, 1, 0, 5}),
            "消去しないと直せない 2 バイト（ROMが0でファイルが1のビット）、"
            "書き込みで直せる 1 バイト（ROMが1でファイルが0のビット）、両方 0 バイト。"
            "違いはすべて D5（ピン 17）のビットです: ピンとソケットを確かめてください。");
}

TEST(ChipFindingsTest, FieldsKeepTheirPlaceAndJsonLeavesOutTheEmptyOnes) {
  ChipFindings findings;
  findings.contents = AnalyzeChipRead("27256", 0, Repeat(WithBitCleared(Varied(0x2000), 3), 4));
  // Count 3, three addresses and bits 0x20, which JSON gives as reads_differ 3 and D5.
  findings.readsDiffer = ReadDisagreement{3, {0x10, 0x20, 0x30}, 0x20};
  findings.differences = DifferenceClasses{2, 1, 0, 5};
  // Each member starts with a comma so the string can be appended inside a record's object, in a
  // fixed order.
  EXPECT_EQ(FindingJsonMembers(findings),
            ",\"chip_contents\":\"repeated\",\"smaller_type\":\"2764\",\"copies\":4,"
            "\"stuck_bits\":\"D3=0\",\"reads_differ\":3,\"reads_differing_bits\":\"D5\","
            "\"needs_erase\":2,\"needs_programming\":1,\"needs_both\":0,\"one_bit\":\"D5\"");
  // Empty findings add nothing to JSON.
  EXPECT_EQ(FindingJsonMembers({}), "");
  // The field count does not depend on the findings, so CSV columns keep their places.
  EXPECT_EQ(FindingFields({}).size(), FindingFields(findings).size());

  ChipFindings blank;
  blank.contents = AnalyzeChipRead("2764", 0, std::vector<std::uint8_t>(0x2000, 0x00));
  ChipRecord record;
  record.findings = blank;
  const std::string csv = RecordLine(record, RecordFormat::Csv);
  // An all-zero read shows as one-byte with fill byte 0x00, and the other finding columns stay
  // empty.
  EXPECT_NE(csv.find(",one-byte,0x00,,,,,,,,,,\r\n"), std::string::npos) << csv;
  EXPECT_NE(CsvHeaderLine().find(",seconds,chip_contents,fill_byte,"), std::string::npos);
  EXPECT_NE(RecordLine(record, RecordFormat::JsonLines)
                .find(",\"chip_contents\":\"one-byte\",\"fill_byte\":\"0x00\"}"),
            std::string::npos);
}

}  // namespace
}  // namespace romwriter
