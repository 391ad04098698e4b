#include "image/load_summary.h"

#include <cstdio>

#include "image/format_choice.h"

namespace romwriter {

std::uint64_t LoadSummary::OutsideImage() const {
  return OutsideRange(0, static_cast<std::int64_t>(kChipBytes) - 1);
}

std::uint64_t LoadSummary::OutsideRange(std::int64_t start, std::int64_t end) const {
  return addresses.Count() - addresses.CountWithin(start, end);
}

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

std::string SignedHexText(std::int64_t value) {
  char text[24];
  const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  std::snprintf(text, sizeof text, "%s0x%04llX", value < 0 ? "-" : "", magnitude);
  return text;
}

std::string LoadSummaryText(const LoadSummary& summary, std::int64_t start, std::int64_t end) {
  std::string text = FormatName(summary.formatIndex);
  if (summary.formatFromContent) text += "（内容から判定）";
  text += ": " + std::to_string(summary.DefinedBytes()) + "バイト";
  if (const std::optional<std::int64_t> lowest = summary.Lowest()) {
    text += " " + SignedHexText(*lowest) + "～" + SignedHexText(*summary.Highest());
  }
  text += " 範囲外 " + std::to_string(summary.OutsideRange(start, end));
  text += " 異常行 " + std::to_string(summary.badLines);
  if (!summary.headerText.empty()) text += " ヘッダ「" + summary.headerText + "」";
  return text;
}

}  // namespace romwriter
