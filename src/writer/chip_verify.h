#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "writer/writer_operations.h"

namespace romwriter {

// One address where the chip and the image buffer disagree.
struct ByteDifference {
  std::int32_t address = 0;
  std::uint8_t chip = 0;
  std::uint8_t file = 0;

  bool operator==(const ByteDifference&) const = default;
};

// What a verify of the chip against the image buffer found. The differences are empty unless
// the chip was read in full.
struct ChipVerification {
  OperationOutcome outcome = OperationOutcome::Failed;
  std::vector<ByteDifference> differences;

  // The chip was read in full, so the differences are the whole answer.
  bool ChipRead() const { return outcome == OperationOutcome::Done || !differences.empty(); }
};

// Every address of the range, starting at `start`, whose chip byte differs from the image's.
std::vector<ByteDifference> DifferingBytes(std::int32_t start, std::span<const std::uint8_t> chip,
                                           std::span<const std::uint8_t> image);

// "0x0123: chip 0xFF, file 0x3C"
std::string DifferenceLine(const ByteDifference& difference);

// The window's box after a verify that read the chip: the count and the first addresses.
std::string VerificationBoxText(const std::vector<ByteDifference>& differences);

}  // namespace romwriter
