/*
 * Measures how a loaded file's addresses sit against an operation's inclusive range, and builds
 * the replacement load offsets and translated messages offered when they do not fit. FitOf
 * classifies the fit from the summary's counts. The offset helpers derive a new offset from the
 * file's lowest address and its offset and split filters, with OffsetForMissedRange preferring the
 * chip's window. The text builders format addresses as signed hex and fill the translated
 * patterns.
 */
#include "writer/load_range_check.h"

#include "image/format_choice.h"
#include "image/image_buffer.h"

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

// Inside counts the defined bytes not outside the range, plus erased addresses within it, so
// erased addresses alone still land the file. With 0x100 defined bytes, 0x40 outside and none
// erased, inside is 0xC0 and the fit is Partly.
RangeFit FitOf(const LoadSummary& summary, std::int64_t start, std::int64_t end) {
  const std::uint64_t outside = summary.OutsideRange(start, end);
  const std::uint64_t inside =
      summary.DefinedBytes() - outside + summary.erasedAddresses.CountWithin(start, end);
  if (inside == 0) return RangeFit::Missed;
  return outside == 0 ? RangeFit::Inside : RangeFit::Partly;
}

// Lowest 0xE000, loaded at offset 0, start 0: width 1 gives -0xE000, width 2 gives -0x1C000.
std::optional<std::int64_t> OffsetToRangeStart(const LoadSummary& summary, std::int64_t start) {
  const std::optional<std::int64_t> lowest = summary.Lowest();
  if (!lowest) return std::nullopt;
  // The split divides the offset's effect by its width, so the move is multiplied by it.
  return summary.filters.offset + (start - *lowest) * summary.filters.splitWidth;
}

std::optional<std::int64_t> OffsetToChipWindow(const LoadSummary& summary, std::int64_t start,
                                               std::int64_t end, std::int64_t chipBytes) {
  const std::optional<std::int64_t> lowest = summary.Lowest();
  if (!lowest) return std::nullopt;
  // Clearing the low bits rounds lowest down to a multiple of chipBytes, which is the aligned
  // block only for a power-of-two chipBytes. Lowest 0xF000 with chipBytes 0x2000 gives window
  // 0xE000.
  const std::int64_t window = *lowest & ~(chipBytes - 1);
  // Data past window + chipBytes - 1 spans more than one block, so no single window offset holds
  // it all. Highest 0xFFFF less 0xE000 is 0x1FFF, which passes.
  if (*summary.Highest() - window >= chipBytes) return std::nullopt;
  // Start and end are taken relative to the window, as chip addresses; with no data there, the
  // window offset would still miss.
  if (summary.addresses.CountWithin(window + start, window + end) == 0) return std::nullopt;
  // The split divides the offset's effect by its width, so the move is multiplied by it.
  return summary.filters.offset - window * summary.filters.splitWidth;
}

std::optional<std::int64_t> OffsetForMissedRange(const LoadSummary& summary, std::int64_t start,
                                                 std::int64_t end, std::int64_t chipBytes) {
  if (std::optional<std::int64_t> window = OffsetToChipWindow(summary, start, end, chipBytes)) {
    return window;
  }
  return OffsetToRangeStart(summary, start);
}

std::string RangeMissedText(const LoadSummary& summary, std::int64_t start, std::int64_t end,
                            std::int64_t chipBytes) {
  // No lowest address means the file gave no byte, so only the range is named.
  const std::optional<std::int64_t> offset = OffsetToRangeStart(summary, start);
  if (!offset) {
    return FillIn(Translate("範囲 %1 にファイルのデータがありません。"), {RangeText(start, end)});
  }
  const std::optional<std::int64_t> window = OffsetToChipWindow(summary, start, end, chipBytes);
  // Both offsets appear only when they differ. With lowest 0xE000, start 0 and window 0xE000, both
  // are -0xE000 and the shorter text is used.
  if (window && *window != *offset) {
    const std::int64_t windowStart = *summary.Lowest() & ~(chipBytes - 1);
    return FillIn(Translate("範囲 %1 にファイルのデータがありません（データは %2）。オフセット %3 "
                            "でチップの窓 %4 が読み込めます（オフセット %5 ならデータの先頭が"
                            "範囲の先頭に来ます）。"),
                  {RangeText(start, end), FileSpanText(summary), SignedHexText(*window),
                   RangeText(windowStart, windowStart + chipBytes - 1), SignedHexText(*offset)});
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

// Range 0 to 0x1FFF (0x2000 bytes), with a raw file of 0x2002 bytes loaded at offset 0: longer is
// 2, and the suggested offset is -2.
std::string RawOverrunText(const LoadSummary& summary, std::int64_t start, std::int64_t end) {
  const auto length = static_cast<std::int64_t>(summary.rawFileBytes);
  const std::int64_t rangeBytes = end - start + 1;
  const std::int64_t longer = length - rangeBytes;
  // A saved image is longer than any chip by its spare byte and more: that is no header.
  const bool raw = summary.formatIndex != kIntelHexItem && summary.formatIndex != kSRecordItem;
  // The hint needs no split, a load at the range's start, and an excess of at least one byte that
  // is smaller than the range.
  if (!raw || summary.filters.splitWidth != 1 || summary.filters.offset != start || longer <= 0 ||
      longer >= rangeBytes || length == static_cast<std::int64_t>(kImageBufSize)) {
    return {};
  }
  return FillIn(Translate("ファイルは範囲より %1 バイト長く、先頭の %1 バイトを除くにはオフセット "
                          "%2 で読み込んで範囲内だけを転送します。"),
                {std::to_string(longer), SignedHexText(start - longer)});
}

}  // namespace romwriter
