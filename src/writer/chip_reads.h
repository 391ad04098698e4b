#pragma once

// Reads of one range compared with each other. A loose pin or a dirty socket reads a bit
// wrong now and then, and the writer sums what it read, so its checksum matches a wrong read:
// only a second read tells.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace romwriter {

// As many reads as anyone checks a chip by; more tell nothing new and cost a minute each.
inline constexpr int kMostChipReads = 9;
// Enough addresses to go and look; the count says how many there are.
inline constexpr std::size_t kDisagreeingAddressesListed = 16;

// Where the reads of one range disagree.
struct ReadDisagreement {
  std::int32_t count = 0;                    // addresses at which any two reads differ
  std::vector<std::int32_t> firstAddresses;  // the first kDisagreeingAddressesListed of them
  std::uint8_t bits = 0;                     // every data bit that differed at any of them

  bool Agrees() const { return count == 0; }
};

// Adds to `differingBits`, byte by byte, the bits in which `other` differs from `first`: three
// reads and more are each compared with the first.
void AddDifferingBits(std::span<const std::uint8_t> first, std::span<const std::uint8_t> other,
                      std::span<std::uint8_t> differingBits);

// The disagreement that the bits gathered by AddDifferingBits over a range from `start` make.
ReadDisagreement DisagreementOf(std::int32_t start, std::span<const std::uint8_t> differingBits);

// "2回の読み出しが 3 か所で違います: 0x0123 0x0456 0x1000。違うビット: D5（ピン 17）。…"
std::string ReadDisagreementText(const ReadDisagreement& disagreement, int reads);

}  // namespace romwriter
