#include "app/verify_report.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "writer/chip_verify.h"

namespace romwriter::cli {
namespace {

// More lines than this tell a script nothing the count does not.
constexpr std::size_t kListedDifferences = 1000;

std::string CountLine(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte differs" : " bytes differ");
}

}  // namespace

OperationOutcome VerifyAndReport(WriterOperations& operations, JsonProgress* json) {
  // A file with bad lines, or one that misses the range, would show its unread bytes as
  // differences of the chip, or an erased chip as equal to it.
  if (OperationOutcome load = operations.LoadImageToSend(); load != OperationOutcome::Done) {
    return load;
  }
  const ChipVerification result = operations.VerifyChipAgainstBuffer();
  if (!result.ChipRead()) return result.outcome;
  const std::size_t listed = std::min(result.differences.size(), kListedDifferences);
  for (std::size_t i = 0; i < listed; ++i) {
    const ByteDifference& difference = result.differences[i];
    if (json) {
      json->WriteObject("\"address\":" + std::to_string(difference.address) +
                        ",\"chip\":" + std::to_string(difference.chip) +
                        ",\"file\":" + std::to_string(difference.file));
    } else {
      std::cout << DifferenceLine(difference) << '\n';
    }
  }
  if (json) {
    json->WriteObject("\"differences\":" + std::to_string(result.differences.size()));
  } else {
    std::cout << CountLine(result.differences.size()) << '\n' << std::flush;
  }
  return result.outcome;
}

}  // namespace romwriter::cli
