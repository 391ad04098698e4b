#pragma once

#include <optional>
#include <string>

#include "app/json_progress.h"
#include "app/terminal_panel.h"
#include "writer/chip_verify.h"
#include "writer/writer_operations.h"

namespace romwriter::cli {

struct VerifyReport {
  OperationOutcome outcome;
  std::optional<bool> chipEqual;  // none when the chip was not read in full
};

// romwriter-cli verify: loads the image file, reads the chip against it, and lists the
// differing addresses on standard output ("0x0123: chip 0xFF, file 0x3C", at most the first
// 1,000, then their count), or as JSON objects when `json` is given. Each line begins with
// `linePrefix`.
VerifyReport VerifyAndReport(WriterOperations& operations, TerminalPanel& panel,
                             JsonProgress* json, const std::string& linePrefix);

// Lists what a read-back found, as verify does: program --verify, after programming.
VerifyReport ReportReadBack(const ChipVerification& result, JsonProgress* json,
                            const std::string& linePrefix);

}  // namespace romwriter::cli
