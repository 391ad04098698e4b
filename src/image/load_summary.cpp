#include "image/load_summary.h"

#include <algorithm>
#include <cstdio>

#include "image/format_choice.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {

std::uint64_t LoadSummary::OutsideImage() const {
  return OutsideRange(0, static_cast<std::int64_t>(kChipBytes) - 1);
}

std::uint64_t LoadSummary::OutsideRange(std::int64_t start, std::int64_t end) const {
  const std::uint64_t outside = addresses.Count() - addresses.CountWithin(start, end);
  if (outside == 0 || !wholeBufferImage) return outside;
  const std::int64_t first = std::max<std::int64_t>(start, 0);
  const std::int64_t last = std::min<std::int64_t>(end, kChipBytes - 1);
  const std::uint64_t chipInside = last >= first ? static_cast<std::uint64_t>(last - first + 1) : 0;
  const std::uint64_t zerosOutside = zeroAddresses.Count() - zeroAddresses.CountWithin(start, end);
  return zerosOutside == kChipBytes - chipInside ? 0 : outside;
}

std::string FormatName(int formatIndex) {
  switch (formatIndex) {
    case kIntelHexItem:
      return Translate("インテルＨＥＸ");
    case kSRecordItem:
      return Translate("モトローラＳ");
    default:
      return Translate("バイナリ");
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
  if (summary.formatFromContent) text += Translate("（内容から判定）");
  text += ": " + FillIn(Translate("%1バイト"), {std::to_string(summary.DefinedBytes())});
  if (const std::optional<std::int64_t> lowest = summary.Lowest()) {
    text +=
        FillIn(Translate(" %1～%2"), {SignedHexText(*lowest), SignedHexText(*summary.Highest())});
  }
  text += FillIn(Translate(" 範囲外 %1"), {std::to_string(summary.OutsideRange(start, end))});
  text += FillIn(Translate(" 異常行 %1"), {std::to_string(summary.badLines)});
  if (summary.conflictingAddresses != 0) {
    text += FillIn(Translate(" 重複 %1"), {std::to_string(summary.conflictingAddresses)});
  }
  if (!summary.headerText.empty()) text += FillIn(Translate(" ヘッダ「%1」"), {summary.headerText});
  return text;
}

}  // namespace romwriter
