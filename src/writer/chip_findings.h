#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "writer/chip_read_analysis.h"
#include "writer/chip_reads.h"
#include "writer/difference_classes.h"

namespace romwriter {

// What an operation found on the chip: what a read holds, reads that disagreed, and the
// classes of a verify's differences. The faces have shown it already; --progress json's outcome
// and a chip's record add it as fields.
struct ChipFindings {
  std::optional<ChipReadAnalysis> contents;
  std::optional<ReadDisagreement> readsDiffer;
  std::optional<DifferenceClasses> differences;
};

// A field of the findings: "chip_contents", "fill_byte", "smaller_type", "copies",
// "blank_from", "stuck_bits", "reads_differ", "reads_differing_bits", "needs_erase",
// "needs_programming", "needs_both", "one_bit".
struct FindingField {
  std::string_view name;
  std::string text;     // empty when the findings hold no value for it
  bool quoted = false;  // a JSON string rather than a number
};

// Every field, always in the same order, so that a CSV record keeps its columns.
std::vector<FindingField> FindingFields(const ChipFindings& findings);

// The fields that hold a value as JSON members, each after a comma:
// `,"chip_contents":"repeated","smaller_type":"2764","copies":4`.
std::string FindingJsonMembers(const ChipFindings& findings);

}  // namespace romwriter
