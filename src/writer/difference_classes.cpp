/*
 * Sorts a verify's differing bytes by what programming can still mend, and finds whether a single
 * data bit accounts for them all. DifferenceClassesText writes these counts as one translated
 * line.
 */
#include "writer/difference_classes.h"

#include <bit>

#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/data_bits.h"

namespace romwriter {

DifferenceClasses ClassifyDifferences(const std::vector<ByteDifference>& differences) {
  DifferenceClasses classes;
  std::uint8_t bits = 0;
  bool oneBitEach = true;
  for (const ByteDifference& d : differences) {
    // The 0xFF mask drops the high bits that ~ sets once the byte is promoted to int. Chip 0x00
    // with file 0x01 needs an erase; chip 0x0F with file 0xF0 needs both.
    const bool zeroWantedOne = (~d.chip & d.file & 0xFF) != 0;
    const bool oneWantedZero = (d.chip & ~d.file & 0xFF) != 0;
    if (zeroWantedOne && oneWantedZero) {
      ++classes.needsBoth;
    } else if (zeroWantedOne) {
      ++classes.needsErase;
    } else {
      // For a byte that differs, the only case left is a 1 on the chip where the image wants 0.
      ++classes.needsProgramming;
    }
    const auto differing = static_cast<std::uint8_t>(d.chip ^ d.file);
    bits |= differing;
    // Each byte must differ in exactly one bit, and the union of bits must also be one bit. Chip
    // 0x10 against file 0x00, then 0x30 against 0x20, gives bits 0x10, so oneBit is 4.
    oneBitEach = oneBitEach && std::has_single_bit(differing);
  }
  // The empty check is needed because oneBitEach stays true when there are no differences.
  if (!differences.empty() && oneBitEach && std::has_single_bit(bits)) {
    classes.oneBit = std::countr_zero(bits);
  }
  return classes;
}

std::string DifferenceClassesText(const DifferenceClasses& classes) {
  std::string text = FillIn(Translate("消去しないと直せない %1 バイト（ROMが0でファイルが1のビット）、"
                                      "書き込みで直せる %2 バイト（ROMが1でファイルが0のビット）、"
                                      "両方 %3 バイト。"),
                            {std::to_string(classes.needsErase),
                             std::to_string(classes.needsProgramming),
                             std::to_string(classes.needsBoth)});
  if (classes.oneBit) {
    text += FillIn(Translate("違いはすべて %1のビットです: ピンとソケットを確かめてください。"),
                   {DataBitsText(static_cast<std::uint8_t>(1u << *classes.oneBit))});
  }
  return text;
}

}  // namespace romwriter
