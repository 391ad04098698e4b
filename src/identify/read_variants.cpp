/*
 * Produces the ways a chip read might hold a known ROM, so that each can be hashed and looked up.
 * The candidates are the read as it is, one copy of a repeated block, the data cut before trailing
 * 0xFF or 0x00 padding, halves and quarters, every second or fourth byte, and bytes swapped in
 * pairs. VariantList drops empty, single-value and duplicate candidates and keeps whichever came
 * first, so the call order in VariantsOfRead decides which label a repeated byte string gets. Key
 * and Text name each variant for machines and for people.
 */
#include "identify/read_variants.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

// The smallest block taken for a mirror: a 2708 holds 1 KiB, and a block of a few bytes
// repeated is a pattern rather than a ROM.
constexpr std::size_t kSmallestMirroredBlock = 512;

using Bytes = std::vector<std::uint8_t>;

// Also true for an empty vector.
bool AllSame(const Bytes& bytes) {
  return std::adjacent_find(bytes.begin(), bytes.end(), std::not_equal_to<>()) == bytes.end();
}

std::string HexAddress(std::size_t address) {
  char text[16];
  // At least four hex digits: 1024 prints as 0x0400.
  std::snprintf(text, sizeof text, "0x%04zX", address);
  return text;
}

class VariantList {
 public:
  void Add(ReadVariant variant) {
    // Uniform byte runs, such as a block of 0xFF, would match far too many entries to name
    // anything.
    if (variant.bytes.empty() || AllSame(variant.bytes)) return;
    // Linear search over earlier variants. The first one with identical bytes is kept.
    for (const ReadVariant& earlier : variants_) {
      if (earlier.bytes == variant.bytes) return;
    }
    variants_.push_back(std::move(variant));
  }
  std::vector<ReadVariant> Take() && { return std::move(variants_); }

 private:
  std::vector<ReadVariant> variants_;
};

// Compares each later block with the first. A 2048-byte read with a 512-byte block checks offsets
// 512, 1024 and 1536.
bool RepeatsBlock(std::span<const std::uint8_t> read, std::size_t block) {
  for (std::size_t at = block; at < read.size(); at += block) {
    if (!std::equal(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(block),
                    read.begin() + static_cast<std::ptrdiff_t>(at))) {
      return false;
    }
  }
  return true;
}

void AddMirrors(std::span<const std::uint8_t> read, VariantList& list) {
  // The smallest block first: a 2764 read as a 27256 is four copies before it is two.
  std::vector<int> copies;
  // Doubles the count while the size divides evenly and the block stays at least 512 bytes. A 32
  // KiB read tries 2, 4 and so on up to 64 copies.
  for (std::size_t count = 2; read.size() % count == 0 && read.size() / count >= kSmallestMirroredBlock;
       count *= 2) {
    if (RepeatsBlock(read, read.size() / count)) copies.push_back(static_cast<int>(count));
  }
  // Every count that repeats is kept. Walking the list backwards adds the most copies first.
  for (auto count = copies.rbegin(); count != copies.rend(); ++count) {
    const std::size_t block = read.size() / static_cast<std::size_t>(*count);
    list.Add({ReadVariant::Kind::Mirrored, 0, *count, 0, Bytes(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(block))});
  }
}

void AddTrimmed(std::span<const std::uint8_t> read, VariantList& list) {
  // Tries 0xFF padding first, then 0x00.
  for (const std::uint8_t padding : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
    const auto lastData = std::find_if(read.rbegin(), read.rend(),
                                       [padding](std::uint8_t byte) { return byte != padding; });
    // The length up to and including the last byte that differs from the padding; 0 when the whole
    // read is padding.
    const auto data = static_cast<std::size_t>(read.rend() - lastData);
    if (data == 0) continue;
    // Every ROM size that holds the data: the ROM itself may end in the padding's value.
    for (std::size_t size = std::bit_ceil(data); size < read.size(); size *= 2) {
      // Sizes run from the power of two that holds the data up to half the read. Data ending at
      // byte 3000 of an 8192-byte read gives one variant of 4096 bytes.
      list.Add({ReadVariant::Kind::Trimmed, 0, 1, padding,
                Bytes(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(size))});
    }
  }
}

void AddParts(std::span<const std::uint8_t> read, VariantList& list) {
  for (const int parts : {2, 4}) {
    // A size not divisible by 2 or 4 gives no parts of that count.
    if (read.size() % static_cast<std::size_t>(parts) != 0) continue;
    const std::size_t size = read.size() / static_cast<std::size_t>(parts);
    for (int part = 0; part < parts; ++part) {
      // Part 0 holds the lowest addresses: the lower half, or the first quarter.
      const auto begin = read.begin() + static_cast<std::ptrdiff_t>(size * static_cast<std::size_t>(part));
      list.Add({ReadVariant::Kind::Part, part, parts, 0,
                Bytes(begin, begin + static_cast<std::ptrdiff_t>(size))});
    }
  }
}

void AddInterleaved(std::span<const std::uint8_t> read, VariantList& list) {
  for (const int lanes : {2, 4}) {
    if (read.size() % static_cast<std::size_t>(lanes) != 0) continue;
    for (int lane = 0; lane < lanes; ++lane) {
      Bytes bytes;
      bytes.reserve(read.size() / static_cast<std::size_t>(lanes));
      // Lane k takes bytes k, k+lanes, and so on. With 2 lanes, lane 0 gets the even addresses and
      // lane 1 the odd.
      for (std::size_t at = static_cast<std::size_t>(lane); at < read.size(); at += static_cast<std::size_t>(lanes)) {
        bytes.push_back(read[at]);
      }
      list.Add({ReadVariant::Kind::Interleaved, lane, lanes, 0, std::move(bytes)});
    }
  }
}

void AddSwappedPairs(std::span<const std::uint8_t> read, VariantList& list) {
  // An odd-sized read cannot be split into pairs, so it gives no swapped variant.
  if (read.size() % 2 != 0) return;
  Bytes bytes(read.begin(), read.end());
  for (std::size_t at = 0; at < bytes.size(); at += 2) std::swap(bytes[at], bytes[at + 1]);
  list.Add({ReadVariant::Kind::SwappedPairs, 0, 1, 0, std::move(bytes)});
}

}  // namespace

std::vector<ReadVariant> VariantsOfRead(std::span<const std::uint8_t> read) {
  VariantList list;
  // Added first, so any later shape with the same bytes is dropped in its favour. An empty or
  // single-value read adds nothing here.
  list.Add({ReadVariant::Kind::Whole, 0, 1, 0, Bytes(read.begin(), read.end())});
  AddMirrors(read, list);
  AddTrimmed(read, list);
  AddParts(read, list);
  AddInterleaved(read, list);
  AddSwappedPairs(read, list);
  return std::move(list).Take();
}

// Stable labels for machines. A trim names its byte count ("trimmed-4096"), and a mirror names its
// number of copies.
std::string ReadVariant::Key() const {
  switch (kind) {
    case Kind::Whole:
      return "whole";
    case Kind::Mirrored:
      return "mirrored-x" + std::to_string(parts);
    case Kind::Trimmed:
      return "trimmed-" + std::to_string(bytes.size());
    case Kind::Part:
      // Part labels count from 0: the first quarter is "quarter-0".
      return (parts == 2 ? "half-" : "quarter-") + std::to_string(part);
    case Kind::Interleaved:
      if (parts == 2) return part == 0 ? "even" : "odd";
      return "lane-" + std::to_string(part);
    case Kind::SwappedPairs:
      return "swapped";
  }
  // Reached only for a value outside the enum.
  return {};
}

std::string ReadVariant::Text() const {
  switch (kind) {
    case Kind::Whole:
      return Translate("全体");
    case Kind::Mirrored:
      return FillIn(Translate("ミラー×%1"), {std::to_string(parts)});
    case Kind::Trimmed:
      return FillIn(Translate("末尾の %1 を除いた先頭 %2 バイト"),
                    {padding == 0 ? "0x00" : "0xFF", std::to_string(bytes.size())});
    case Kind::Part:
      if (parts == 2) return Translate(part == 0 ? "下半分" : "上半分");
      // Counts from 1 and gives the part's start address: part 2 of an 8 KiB read (2 KiB each) is
      // shown as the third quarter, from 0x1000.
      return FillIn(Translate("%1 番目の4分の1（%2～）"),
                    {std::to_string(part + 1), HexAddress(bytes.size() * static_cast<std::size_t>(part))});
    case Kind::Interleaved:
      if (parts == 2) return Translate(part == 0 ? "偶数番地のバイト" : "奇数番地のバイト");
      return FillIn(Translate("32ビットバスのバイトレーン %1"), {std::to_string(part)});
    case Kind::SwappedPairs:
      return Translate("2バイトずつ入れ替えたもの");
  }
  return {};
}

}  // namespace romwriter
