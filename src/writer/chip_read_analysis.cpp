/*
 * Classifies a read of the chip and words the result. AnalyzeChipRead tests in order: all 0xFF,
 * then one byte everywhere, then, only for a read of the whole chip, copies of a smaller type or
 * else a blank upper part. Reads of at least kBytesForStuckBits bytes also get their stuck data
 * bits. Contents stay Data when nothing matched. ChipReadFindings turns the analysis into
 * translated lines, and ChipContentsName gives the name used in records and JSON.
 */
#include "writer/chip_read_analysis.h"

#include <algorithm>

#include "image/image_buffer.h"
#include "image/rom_type.h"
#include "platform/hex_text.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/data_bits.h"

namespace romwriter {
namespace {

// The smaller chip whose copies fill the read, smallest first: a 2764 read as a 27256 repeats
// four times, since the pins of the address lines it lacks touch nothing.
bool FindRepeatedChip(std::span<const std::uint8_t> bytes, ChipReadAnalysis& analysis) {
  // The 2764 goes first: when 2764-sized blocks repeat, 27128-sized halves repeat too, and the
  // smaller type with more copies is the better answer.
  for (const std::string_view type : {std::string_view("2764"), std::string_view("27128")}) {
    const auto block = static_cast<std::size_t>(RomCapacity(type));
    // A type is skipped unless its block is smaller than the read and divides it evenly.
    if (block >= bytes.size() || bytes.size() % block != 0) continue;
    const std::span<const std::uint8_t> first = bytes.first(block);
    bool repeated = true;
    for (std::size_t at = block; repeated && at < bytes.size(); at += block) {
      // Each later block is compared with the first; the loop stops at the first mismatch.
      repeated = std::ranges::equal(first, bytes.subspan(at, block));
    }
    if (!repeated) continue;
    analysis.contents = ChipContents::Repeated;
    analysis.smallerType = type;
    analysis.copies = static_cast<int>(bytes.size() / block);
    return true;
  }
  return false;
}

// The upper three quarters or the upper half left blank: the image of a smaller chip.
bool FindBlankUpperPart(std::span<const std::uint8_t> bytes, ChipReadAnalysis& analysis) {
  const auto lastData = std::find_if(bytes.rbegin(), bytes.rend(),
                                     [](std::uint8_t byte) { return byte != kErasedByte; });
  // Counts from the start through the last non-0xFF byte, so blank bytes inside the data still
  // count as data.
  const auto dataBytes = static_cast<std::size_t>(bytes.rend() - lastData);
  // The quarter is tried before the half, so the larger blank part is reported. For example, in a
  // 0x8000-byte read whose last data byte is at 0x1FFF, dataBytes is 0x2000 and it fits the
  // quarter: blankFrom becomes start + 0x2000.
  for (const std::size_t part : {bytes.size() / 4, bytes.size() / 2}) {
    if (dataBytes > part) continue;
    analysis.contents = ChipContents::UpperBlank;
    analysis.blankFrom = analysis.start + static_cast<std::int32_t>(part);
    for (const std::string_view type : {std::string_view("2764"), std::string_view("27128")}) {
      // smallerType is set only when a listed type's capacity equals the part; otherwise it stays
      // empty and no "fits" text is added.
      if (static_cast<std::size_t>(RomCapacity(type)) == part) analysis.smallerType = type;
    }
    return true;
  }
  return false;
}

// anyOne gathers every bit that is ever 1 and allOnes every bit that is always 1. A bit never 1 is
// stuck at 0 and a bit always 1 is stuck at 1. Results come in bit order, 0 to 7.
std::vector<StuckDataBit> StuckBits(std::span<const std::uint8_t> bytes) {
  std::uint8_t anyOne = 0;
  std::uint8_t allOnes = 0xFF;
  for (const std::uint8_t byte : bytes) {
    anyOne |= byte;
    allOnes &= byte;
  }
  std::vector<StuckDataBit> stuck;
  for (int bit = 0; bit < 8; ++bit) {
    if ((anyOne >> bit & 1) == 0) stuck.push_back({bit, 0});
    if ((allOnes >> bit & 1) == 1) stuck.push_back({bit, 1});
  }
  return stuck;
}

std::string ContentsFinding(const ChipReadAnalysis& a) {
  switch (a.contents) {
    case ChipContents::Blank:
      return Translate("ROMは空です（全バイト 0xFF）。");
    case ChipContents::OneByte:
      return FillIn(Translate("全バイトが %1 です: ROMが差さっていないか、向きが逆か、"
                              "壊れているかもしれません。"),
                    {HexText(a.fillByte, 2)});
    case ChipContents::Repeated:
      return FillIn(
          Translate("同じ %1 バイトが %2 回繰り返されています: %3 を読んだようです。"
                    "%3 として読み直してください。"),
          {std::to_string(RomCapacity(a.smallerType)), std::to_string(a.copies), a.smallerType});
    case ChipContents::UpperBlank: {
      const std::int32_t size = a.end - a.start + 1;
      const std::string blank =
          FillIn(Translate("%1～%2"), {HexText(static_cast<unsigned>(a.blankFrom), 4),
                                       HexText(static_cast<unsigned>(a.end), 4)});
      // An offset of exactly half the size means the upper half is blank; anything else from
      // FindBlankUpperPart is the quarter. For a 0x8000 read, blankFrom 0x4000 is a half and
      // 0x2000 is three quarters.
      std::string text =
          a.blankFrom - a.start == size / 2
              ? FillIn(Translate("上半分（%1）は空です: イメージはROMより小さいようです。"),
                       {blank})
              : FillIn(Translate("上位 3/4（%1）は空です: イメージはROMより小さいようです。"),
                       {blank});
      if (!a.smallerType.empty()) text += FillIn(Translate("%1 に収まります。"), {a.smallerType});
      return text;
    }
    case ChipContents::Data:
      break;
  }
  // Data falls out of the switch to this line, which gives the read's length and its count of
  // non-0xFF bytes.
  return FillIn(Translate("ROMにはデータがあります（%1 バイト中 0xFF 以外 %2 バイト）。"),
                {std::to_string(a.end - a.start + 1), std::to_string(a.nonBlankBytes)});
}

}  // namespace

ChipReadAnalysis AnalyzeChipRead(std::string_view romType, std::int32_t start,
                                 std::span<const std::uint8_t> bytes) {
  ChipReadAnalysis analysis;
  analysis.start = start;
  // end is inclusive; an empty span gives end = start - 1 and no non-blank bytes, so it is classed
  // Blank.
  analysis.end = start + static_cast<std::int32_t>(bytes.size()) - 1;
  analysis.nonBlankBytes = static_cast<std::int32_t>(
      std::ranges::count_if(bytes, [](std::uint8_t byte) { return byte != kErasedByte; }));
  if (analysis.nonBlankBytes == 0) {
    analysis.contents = ChipContents::Blank;
    return analysis;
  }
  // Reached only with a non-0xFF byte present, so bytes[0] exists and the fill byte is never 0xFF.
  if (std::ranges::all_of(bytes, [&](std::uint8_t byte) { return byte == bytes[0]; })) {
    analysis.contents = ChipContents::OneByte;
    analysis.fillByte = bytes[0];
    return analysis;
  }
  // A whole chip means a known type, a read from address 0, and exactly its capacity.
  const bool wholeChip = FindRomType(romType) != nullptr && start == 0 &&
                         bytes.size() == static_cast<std::size_t>(RomCapacity(romType));
  // Repeated copies take precedence; the blank upper part is looked for only when no copies are
  // found.
  if (wholeChip && !FindRepeatedChip(bytes, analysis)) FindBlankUpperPart(bytes, analysis);
  // Blank and one-byte reads have returned already, so their bits, all of which would look stuck,
  // are never listed.
  if (bytes.size() >= kBytesForStuckBits) analysis.stuckBits = StuckBits(bytes);
  return analysis;
}

// The contents line always comes first. All stuck bits share a single second line, which is added
// only when there are any.
std::vector<std::string> ChipReadFindings(const ChipReadAnalysis& analysis) {
  std::vector<std::string> lines{ContentsFinding(analysis)};
  std::string stuck;
  for (const StuckDataBit& bit : analysis.stuckBits) {
    if (!stuck.empty()) stuck += ' ';
    stuck += FillIn(
        Translate("D%1 は常に %2 です: ピン %3 とソケットを確かめてください。"),
        {std::to_string(bit.bit), std::to_string(bit.value), std::to_string(DataBitPin(bit.bit))});
  }
  if (!stuck.empty()) lines.push_back(stuck);
  return lines;
}

// Data falls through to the name after the switch.
std::string_view ChipContentsName(ChipContents contents) {
  switch (contents) {
    case ChipContents::Blank:
      return "blank";
    case ChipContents::OneByte:
      return "one-byte";
    case ChipContents::Repeated:
      return "repeated";
    case ChipContents::UpperBlank:
      return "upper-blank";
    case ChipContents::Data:
      break;
  }
  return "data";
}

}  // namespace romwriter
