/*
 * Compares a chip's contents over the panel's range with the image buffer and turns the differing
 * bytes into status and box text. VerifyChipAgainstFile loads the image first and then runs the
 * same path as VerifyChipAgainstBuffer. That path holds the page control lock, checks CanStart,
 * and reads the chip into a buffer of its own. It then lists every differing byte and stores their
 * classes in the operations' last findings. A mismatch is reported as Failed but keeps its
 * differences, so callers can still tell the chip was read in full.
 */
#include "writer/chip_verify.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/chip_findings.h"
#include "writer/difference_classes.h"
#include "writer/operation_guards.h"
#include "writer/range_checksum.h"

namespace romwriter {
namespace {

// Enough addresses for the user to find the first differences; the grid marks them all.
constexpr std::size_t kAddressesInBox = 8;

std::string HexAddress(std::int32_t address) {
  std::array<char, 16> text{};
  // %04X pads to at least four digits and prints wider addresses in full: 0x1234 stays "0x1234",
  // 0x10000 prints as "0x10000".
  std::snprintf(text.data(), text.size(), "0x%04X", static_cast<unsigned>(address));
  return text.data();
}

}  // namespace

std::vector<ByteDifference> DifferingBytes(std::int32_t start, std::span<const std::uint8_t> chip,
                                           std::span<const std::uint8_t> image) {
  std::vector<ByteDifference> differences;
  // Only the bytes both spans hold are compared; any surplus in the longer one is ignored.
  const std::size_t count = std::min(chip.size(), image.size());
  for (std::size_t offset = 0; offset < count; ++offset) {
    if (chip[offset] == image[offset]) continue;
    // The address is the range's start plus the offset: start 0x0100 with offset 3 gives 0x0103.
    differences.push_back({start + static_cast<std::int32_t>(offset), chip[offset], image[offset]});
  }
  return differences;
}

std::string DifferenceLine(const ByteDifference& difference) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%s: chip 0x%02X, file 0x%02X",
                HexAddress(difference.address).c_str(), unsigned{difference.chip},
                unsigned{difference.file});
  return text.data();
}

std::string VerificationBoxText(const std::vector<ByteDifference>& differences) {
  // No differences gives only the matching text, with no class line.
  if (differences.empty()) return Translate("ROMの内容とバッファは一致しています。");
  std::string text =
      FillIn(Translate("ROMの内容とバッファに%1バイトの違いがあります。\r最初のアドレス:"),
             {std::to_string(differences.size())});
  // At most eight addresses are listed: with 12 differences the first 8 are shown, followed by an
  // ellipsis.
  const std::size_t shown = std::min(differences.size(), kAddressesInBox);
  for (std::size_t i = 0; i < shown; ++i) text += " " + HexAddress(differences[i].address);
  if (shown < differences.size()) text += " …";
  // "\r" breaks the box's lines; the class counts follow the addresses on a line of their own.
  return text + "\r" + DifferenceClassesText(ClassifyDifferences(differences));
}

ChipVerification WriterOperations::VerifyChipAgainstBuffer() {
  PageControlLock lock(panel_);
  // A refused start returns the default verification: Failed with no differences, so ChipRead is
  // false.
  if (!CanStart()) return {};
  return CompareChipWithBuffer();
}

ChipVerification WriterOperations::VerifyChipAgainstFile() {
  // A load that fails is returned with its own outcome and no differences, and the chip is never
  // read.
  if (OperationOutcome load = LoadImageToSend(); load != OperationOutcome::Done) return {load, {}};
  return VerifyChipAgainstBuffer();
}

// The chip goes into a buffer of its own: the image buffer is what it is compared against.
ChipVerification WriterOperations::CompareChipWithBuffer() {
  ChipVerification result;
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  *lastFindings_ = {};
  ImageBuffer chip{};
  result.outcome = ReadChipRange(start, end, chip, Translate("受信完了"));
  // A failed read returns without differences, which tells callers the chip was not read in full.
  if (result.outcome != OperationOutcome::Done) return result;
  ReportChipContents(start, end, chip);
  result.differences = DifferingBytes(start, ImageRange(chip, start, end),
                                      ImageRange(panel_.ImageBuf(), start, end));
  if (result.differences.empty()) {
    panel_.ShowStatus(Translate("照合一致"));
    return result;
  }
  panel_.ShowStatus(
      FillIn(Translate("照合不一致 %1バイト"), {std::to_string(result.differences.size())}));
  // emplace stores the classes in the last findings and returns them, so the status line and the
  // record describe the same classes.
  panel_.ShowStatus(
      DifferenceClassesText(lastFindings_->differences.emplace(ClassifyDifferences(result.differences))));
  panel_.Beep();
  // The outcome turns Failed only here, after the differences are kept, so ChipRead stays true for
  // a mismatch.
  result.outcome = OperationOutcome::Failed;
  return result;
}

}  // namespace romwriter
