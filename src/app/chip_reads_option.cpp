/*
 * Sets `reads` from --reads: 1 when the option is absent, else a number from 1 to kMostChipReads,
 * or an error text.
 */
#include "app/chip_reads_option.h"

#include "writer/chip_reads.h"

namespace romwriter::cli {

std::string ReadChipReadsOption(const ParsedArgs& args, int& reads) {
  reads = 1;
  const std::string* text = args.Value("reads");
  if (text == nullptr) return {};
  const std::optional<std::uint64_t> number = ParseNumber(*text);
  // Zero, unparsable text and too large a number all get the same message, and `reads` stays 1.
  if (!number || *number < 1 || *number > static_cast<std::uint64_t>(kMostChipReads)) {
    return "--reads takes a number from 1 to " + std::to_string(kMostChipReads);
  }
  reads = static_cast<int>(*number);
  return {};
}

}  // namespace romwriter::cli
