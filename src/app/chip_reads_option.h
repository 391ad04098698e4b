#pragma once

#include <array>
#include <string>

#include "app/cli_options.h"

namespace romwriter::cli {

// --reads N, for every command that reads the chip into the PC.
inline constexpr std::array<OptionSpec, 1> kChipReadsOption{{
    {"reads", true,
     "read the chip N times (1-9, default 1); reads that differ fail and name the bits"},
}};

// The reads --reads asks for, 1 when it is not given; an error message when it is no number
// from 1 to kMostChipReads.
std::string ReadChipReadsOption(const ParsedArgs& args, int& reads);

}  // namespace romwriter::cli
