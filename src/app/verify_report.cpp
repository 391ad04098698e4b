/*
 * Reports a chip read-back, either as text lines on standard output or as JSON objects. Up to
 * kListedDifferences differing bytes are listed, then the total count.
 */
#include "app/verify_report.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "app/output_lock.h"
#include "writer/chip_verify.h"

namespace romwriter::cli {
namespace {

// More lines than this tell a script nothing the count does not.
constexpr std::size_t kListedDifferences = 1000;

// For example, 1 gives "1 byte differs" and 0 gives "0 bytes differ".
std::string CountLine(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte differs" : " bytes differ");
}

// The lock keeps lines from ports running on other threads from mixing, and the flush lets a
// reading script see each line at once.
void PrintOutputLine(const std::string& line) {
  const std::lock_guard lock(OutputLock());
  std::cout << line << '\n' << std::flush;
}

}  // namespace

VerifyReport VerifyAndReport(WriterOperations& operations, JsonProgress* json,
                             const std::string& linePrefix) {
  return ReportReadBack(operations.VerifyChipAgainstFile(), json, linePrefix);
}

VerifyReport ReportReadBack(const ChipVerification& result, JsonProgress* json,
                            const std::string& linePrefix) {
  // A chip that was not fully read lists nothing and leaves chipEqual empty.
  if (!result.ChipRead()) return {result.outcome, std::nullopt};
  // With 1,500 differences, 1,000 are listed and the count line still says 1,500.
  const std::size_t listed = std::min(result.differences.size(), kListedDifferences);
  for (std::size_t i = 0; i < listed; ++i) {
    const ByteDifference& difference = result.differences[i];
    if (json) {
      json->WriteObject("\"address\":" + std::to_string(difference.address) +
                        ",\"chip\":" + std::to_string(difference.chip) +
                        ",\"file\":" + std::to_string(difference.file));
    } else {
      PrintOutputLine(linePrefix + DifferenceLine(difference));
    }
  }
  if (json) {
    json->WriteObject("\"differences\":" + std::to_string(result.differences.size()));
  } else {
    PrintOutputLine(linePrefix + CountLine(result.differences.size()));
  }
  return {result.outcome, result.differences.empty()};
}

}  // namespace romwriter::cli
