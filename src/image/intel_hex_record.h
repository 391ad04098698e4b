#pragma once

#include <cstdint>
#include <string_view>

#include "image/line_diagnostic.h"
#include "image/staging_area.h"

namespace romwriter {

enum class RecordOutcome { Continue, EndOfFile };

// Handles one line (without its line end) of an Intel HEX file with 16-bit addresses:
// stores data records into the staging area, reports bad lines, and tells when the
// end-of-file record came.
RecordOutcome ReadIntelHexRecord(std::string_view line, std::uint64_t lineNumber,
                                 StagingBuf& staging, const StatusSink& status);

}  // namespace romwriter
