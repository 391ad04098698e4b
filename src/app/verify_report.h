#pragma once

#include "app/json_progress.h"
#include "app/terminal_panel.h"
#include "writer/writer_operations.h"

namespace romwriter::cli {

// romwriter-cli verify: loads the image file, reads the chip against it, and lists the
// differing addresses on standard output ("0x0123: chip 0xFF, file 0x3C", at most the first
// 1,000, then their count), or as JSON objects when `json` is given.
OperationOutcome VerifyAndReport(WriterOperations& operations, JsonProgress* json);

}  // namespace romwriter::cli
