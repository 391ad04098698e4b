/*
 * Maps data bits to their DIP pins and writes a bit mask either as pin text or as bare bit names,
 * in order from D0 to D7.
 */
#include "writer/data_bits.h"

#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {

// Pin 14 is skipped: bit 2 gives 13 and bit 3 gives 15.
int DataBitPin(int bit) { return bit < 3 ? 11 + bit : 12 + bit; }

std::string DataBitsText(std::uint8_t bits) {
  std::string text;
  for (int bit = 0; bit < 8; ++bit) {
    if ((bits >> bit & 1) == 0) continue;
    if (!text.empty()) text += Translate("、");
    text += FillIn(Translate("D%1（ピン %2）"),
                   {std::to_string(bit), std::to_string(DataBitPin(bit))});
  }
  // A zero mask gives an empty string.
  return text;
}

std::string DataBitNames(std::uint8_t bits) {
  std::string names;
  for (int bit = 0; bit < 8; ++bit) {
    if ((bits >> bit & 1) == 0) continue;
    names += (names.empty() ? "D" : " D") + std::to_string(bit);
  }
  return names;
}

}  // namespace romwriter
