/*
 * Decides, byte by byte, whether an EPROM that is not blank can take the image without an erase,
 * and words the finding. WriterOperations::OverprogramPreCheck reads the range back from the chip
 * and compares it with the image buffer's same range through CheckOverprogram. It then reports a
 * chip already equal, refuses when conflicts exist and mayProgramOverConflicts is false, or asks
 * the user with No as the default.
 */
#include "writer/overprogram_check.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "image/image_buffer.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/operation_guards.h"
#include "writer/range_checksum.h"
#include "writer/writer_operations.h"

namespace romwriter {

// Compares only up to the shorter span. A byte conflicts when the chip has a 0 bit where the image
// wants 1. Chip 0xF0 with image 0x30 gives 0x30, so it can be programmed; with image 0x0F it gives
// 0x00, a conflict. A byte that can be programmed but is not yet equal is counted in neither
// field.
OverprogramCheck CheckOverprogram(std::int32_t start, std::span<const std::uint8_t> chip,
                                  std::span<const std::uint8_t> image) {
  OverprogramCheck check;
  const std::size_t count = std::min(chip.size(), image.size());
  for (std::size_t offset = 0; offset < count; ++offset) {
    const std::uint8_t want = image[offset];
    if (chip[offset] == want) {
      ++check.alreadyEqual;
    } else if ((chip[offset] & want) != want) {
      // The post-increment is zero only on the first conflict, so later conflicts leave the
      // address unchanged.
      if (check.conflicts++ == 0) check.firstConflict = start + static_cast<std::int32_t>(offset);
    }
  }
  return check;
}

// An exact match: any other spelling or spacing of the type gives false.
bool NeedsOverprogramCheck(std::string_view romType) {
  return romType == "2764" || romType == "27128" || romType == "27256";
}

std::string OverprogramFinding(const OverprogramCheck& check) {
  if (check.conflicts == 0) {
    return FillIn(Translate("ＲＯＭは未消去状態ですが、消去せずにこのデータを書き込めます（%"
                            "1バイトは既に同じ値です）。"),
                  {std::to_string(check.alreadyEqual)});
  }
  std::array<char, 16> address{};
  std::snprintf(address.data(), address.size(), "0x%04X",
                static_cast<unsigned>(check.firstConflict));
  return FillIn(
      Translate(
          "ＲＯＭは未消去状態で、%1バイトは消去しないと書き込めません（最初のアドレス %2）。"),
      {std::to_string(check.conflicts), address.data()});
}

std::string OverprogramQuestion(const OverprogramCheck& check) {
  return FillIn(
      check.conflicts == 0 ? Translate("%1書き込みますか？") : Translate("%1強行しますか？"),
      {OverprogramFinding(check)});
}

// Reads the chip the blank check found not blank and asks the question that fits what it
// holds. Like every question about a chip that is not blank, it defaults to No. A chip that
// already holds the image is said so, and nothing is asked: there is nothing to program.
WriterOperations::PreCheck WriterOperations::OverprogramPreCheck() {
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  ImageBuffer chip{};
  // A read that does not end Done ends the pre-check with its own outcome, before anything is
  // compared or asked.
  if (OperationOutcome read = ReadChipRange(start, end, chip, Translate("受信完了"));
      read != OperationOutcome::Done) {
    return {read};
  }
  const std::span<const std::uint8_t> image = ImageRange(panel_.ImageBuf(), start, end);
  const OverprogramCheck check = CheckOverprogram(start, ImageRange(chip, start, end), image);
  if (check.alreadyEqual == static_cast<std::int32_t>(image.size())) {
    panel_.ShowMessage(Translate("ＲＯＭは既にこのデータと同じです。書き込む必要はありません。"));
    return {OperationOutcome::Done, true};
  }
  // With conflicts and no permission to program over them, the finding is only shown and the
  // operation declines without asking.
  if (check.conflicts != 0 && !mayProgramOverConflicts) {
    panel_.ShowMessage(OverprogramFinding(check));
    return {OperationOutcome::Declined};
  }
  return {panel_.AskYesNo(OverprogramQuestion(check), DefaultAnswer::No)
              ? OperationOutcome::Done
              : OperationOutcome::Declined};
}

}  // namespace romwriter
