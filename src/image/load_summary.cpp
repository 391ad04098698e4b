#include "image/load_summary.h"

#include <algorithm>
#include <cstdio>

#include "image/format_choice.h"
#include "image/image_buffer.h"

namespace romwriter {
namespace {

std::string FormatName(int formatIndex) {
  switch (formatIndex) {
    case kIntelHexItem:
      return "インテルＨＥＸ";
    case kSRecordItem:
      return "モトローラＳ";
    default:
      return "バイナリ";
  }
}

std::string AddressText(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", address);
  return text;
}

}  // namespace

std::size_t LoadSummary::DefinedBytes() const {
  return static_cast<std::size_t>(std::count(defined.begin(), defined.end(), true));
}

std::optional<std::uint32_t> LoadSummary::Lowest() const {
  const auto first = std::find(defined.begin(), defined.end(), true);
  if (first == defined.end()) return std::nullopt;
  return static_cast<std::uint32_t>(first - defined.begin());
}

std::optional<std::uint32_t> LoadSummary::Highest() const {
  const auto last = std::find(defined.rbegin(), defined.rend(), true);
  if (last == defined.rend()) return std::nullopt;
  return static_cast<std::uint32_t>(defined.rend() - last - 1);
}

std::string LoadSummaryText(const LoadSummary& summary) {
  std::string text =
      FormatName(summary.formatIndex) + ": " + std::to_string(summary.DefinedBytes()) + "バイト";
  const std::optional<std::uint32_t> lowest = summary.Lowest();
  if (lowest) text += " " + AddressText(*lowest) + "～" + AddressText(*summary.Highest());
  return text + " 異常行 " + std::to_string(summary.badLines);
}

void MarkDefined(const StagingBuf& erasedFill, const StagingBuf& zeroFill, LoadSummary& summary) {
  for (std::size_t address = 0; address < kStagingSize; ++address) {
    summary.defined[address] = erasedFill[address] != kErasedByte || zeroFill[address] != 0x00;
  }
}

}  // namespace romwriter
