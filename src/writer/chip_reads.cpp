/*
 * Compares repeated reads of one range. AddDifferingBits ORs into an accumulator the bits in which
 * each later read differs from the first. The accumulator is only ORed into, so it gathers across
 * calls from whatever it held. DisagreementOf sums the accumulator up as a count, the union of
 * bits and the first addresses, and ReadDisagreementText words that.
 */
#include "writer/chip_reads.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/data_bits.h"

namespace romwriter {

void AddDifferingBits(std::span<const std::uint8_t> first, std::span<const std::uint8_t> other,
                      std::span<std::uint8_t> differingBits) {
  // The shortest of the three spans bounds the loop; bytes beyond it in longer spans are ignored.
  const std::size_t count = std::min({first.size(), other.size(), differingBits.size()});
  // For example, a first byte of 0x5A and another of 0x7A add 0x20, bit D5.
  for (std::size_t i = 0; i < count; ++i) differingBits[i] |= first[i] ^ other[i];
}

ReadDisagreement DisagreementOf(std::int32_t start, std::span<const std::uint8_t> differingBits) {
  ReadDisagreement disagreement;
  for (std::size_t i = 0; i < differingBits.size(); ++i) {
    if (differingBits[i] == 0) continue;
    ++disagreement.count;
    disagreement.bits |= differingBits[i];
    // count includes every differing address, while the list stops at kDisagreeingAddressesListed.
    if (disagreement.firstAddresses.size() < kDisagreeingAddressesListed) {
      disagreement.firstAddresses.push_back(start + static_cast<std::int32_t>(i));
    }
  }
  return disagreement;
}

std::string ReadDisagreementText(const ReadDisagreement& disagreement, int reads) {
  std::string addresses;
  for (const std::int32_t address : disagreement.firstAddresses) {
    std::array<char, 16> text{};
    // The 16-byte buffer holds the longest result: a space, "0x", eight hex digits and the
    // terminator.
    std::snprintf(text.data(), text.size(), " 0x%04X", static_cast<unsigned>(address));
    addresses += text.data();
  }
  // The ellipsis shows there are more differing addresses than the list holds.
  if (static_cast<std::size_t>(disagreement.count) > disagreement.firstAddresses.size()) {
    addresses += " …";
  }
  return FillIn(Translate("%1回の読み出しが %2 か所で違います:%3\r違うビット: %4\r"
                          "ROMの差し込みと、ソケットとピンの接触を確かめてください。"),
                {std::to_string(reads), std::to_string(disagreement.count), addresses,
                 DataBitsText(disagreement.bits)});
}

}  // namespace romwriter
