#include "writer/load_range_check.h"

#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

std::string RangeText(std::int64_t first, std::int64_t last) {
  return FillIn(Translate("%1～%2"), {SignedHexText(first), SignedHexText(last)});
}

std::string FileSpanText(const LoadSummary& summary) {
  return RangeText(*summary.Lowest(), *summary.Highest());
}

}  // namespace

RangeFit FitOf(const LoadSummary& summary, std::int64_t start, std::int64_t end) {
  const std::uint64_t outside = summary.OutsideRange(start, end);
  const std::uint64_t inside =
      summary.DefinedBytes() - outside + summary.erasedAddresses.CountWithin(start, end);
  if (inside == 0) return RangeFit::Missed;
  return outside == 0 ? RangeFit::Inside : RangeFit::Partly;
}

std::optional<std::int64_t> OffsetToRangeStart(const LoadSummary& summary, std::int64_t start) {
  const std::optional<std::int64_t> lowest = summary.Lowest();
  if (!lowest) return std::nullopt;
  // The split divides the offset's effect by its width, so the move is multiplied by it.
  return summary.filters.offset + (start - *lowest) * summary.filters.splitWidth;
}

std::string RangeMissedText(const LoadSummary& summary, std::int64_t start, std::int64_t end) {
  const std::optional<std::int64_t> offset = OffsetToRangeStart(summary, start);
  if (!offset) {
    return FillIn(Translate("範囲 %1 にファイルのデータがありません。"), {RangeText(start, end)});
  }
  return FillIn(Translate("範囲 %1 にファイルのデータがありません（データは %2）。オフセット %3 "
                          "で範囲の先頭から読み込めます。"),
                {RangeText(start, end), FileSpanText(summary), SignedHexText(*offset)});
}

std::string BytesOutsideRangeText(const LoadSummary& summary, std::int64_t start,
                                  std::int64_t end) {
  return FillIn(
      Translate("ファイルのデータ %1 のうち %2 バイトが範囲 %3 の外にあり、転送されません。"),
      {FileSpanText(summary), std::to_string(summary.OutsideRange(start, end)),
       RangeText(start, end)});
}

}  // namespace romwriter
