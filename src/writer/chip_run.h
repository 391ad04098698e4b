#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "writer/chip_findings.h"
#include "writer/chip_record.h"
#include "writer/range_checksum.h"
#include "writer/writer_operations.h"

namespace romwriter {

// How one chip's run on one port of a production run went: what its record and the run's
// table keep.
struct ChipRun {
  std::string port;
  OperationOutcome outcome = OperationOutcome::Failed;
  int exitStatus = 1;  // as romwriter-cli would end for this port alone
  std::optional<std::uint64_t> serial;
  std::optional<RangeChecksum> programmed;  // the sums of the image sent, serial included
  std::optional<bool> chipEqual;            // the read-back's answer, when there was one
  ChipFindings findings;                    // what its reads found on the chip
  double seconds = 0;
};

// How the operations program a chip: from the image file or from the image buffer.
using ProgramOperation = OperationOutcome (WriterOperations::*)();

// Programs one chip on its own connection, which the panel's port, ROM type, range and image
// (the serial number already in it) describe, with the read-back after it when the connection
// asks for one. Timed from the start of the operation to its end.
ChipRun ProgramChip(WriterOperations& operations, OperatorPanel& panel, ProgramOperation program,
                    std::optional<std::uint64_t> serial);

// The seconds since `started`, as a chip's run counts them.
double SecondsSince(std::chrono::steady_clock::time_point started);

// The chip's record: what every chip of the run shares (`common`: the ROM type, the file, the
// range) with what this chip's run found, stamped with the time now.
ChipRecord RecordOfChip(ChipRecord common, const ChipRun& chip);

}  // namespace romwriter
