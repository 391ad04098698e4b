#pragma once

#include <cstdint>
#include <string_view>

#include "image/line_diagnostic.h"
#include "image/staging_area.h"

namespace romwriter {

// Handles one line (without its line end) of a Motorola S-record file: stores S1, S2 and S3
// data below 0x10000 into the staging area, passes over every other record type, reports
// bad lines. It never ends the load.
void ReadSRecord(std::string_view line, std::uint64_t lineNumber, StagingBuf& staging,
                 const StatusSink& status);

}  // namespace romwriter
