#pragma once

#include <cstdint>
#include <string>

namespace romwriter {

// "0x01A4": `value` in upper-case hexadecimal, at least `digits` digits, as records, reports
// and board files write addresses, sums and CRCs.
std::string HexText(std::uint64_t value, int digits);

}  // namespace romwriter
