#pragma once

// Which differences of a verify programming can still mend. Programming only clears bits: a 1
// on the chip where the image wants 0 can still be programmed, a 0 where the image wants 1
// only an erase mends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writer/chip_verify.h"

namespace romwriter {

struct DifferenceClasses {
  std::int32_t needsErase = 0;        // bytes with a 0 bit where the image wants 1, and no other
  std::int32_t needsProgramming = 0;  // bytes with a 1 bit where the image wants 0, and no other
  std::int32_t needsBoth = 0;         // bytes with both
  // The one data bit that accounts for every difference: each byte differs in it alone.
  std::optional<int> oneBit;

  bool operator==(const DifferenceClasses&) const = default;
};

DifferenceClasses ClassifyDifferences(const std::vector<ByteDifference>& differences);

// The counts per class, and the bit with its pin when one bit accounts for all: one line.
std::string DifferenceClassesText(const DifferenceClasses& classes);

}  // namespace romwriter
