#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "writer/chip_findings.h"
#include "writer/chip_record.h"
#include "writer/range_checksum.h"
#include "writer/serial_number_turns.h"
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

// Where a chip takes its serial number: the run's numbers, and which of the run's ports it is on.
struct SerialNumberTurn {
  SerialNumberTurns* numbers = nullptr;
  std::size_t port = 0;
};

// Programs one chip on its own connection, which the panel's port, ROM type, range and image
// describe, with the read-back after it when the connection asks for one. Timed from the start
// of the operation to its end. With a turn, the chip's serial number is taken and stamped into
// the panel's image once the image is loaded and checked and the writer has answered its blank
// check, so a run that never reaches its chip uses up no number.
ChipRun ProgramChip(WriterOperations& operations, OperatorPanel& panel, ProgramOperation program,
                    std::optional<SerialNumberTurn> serial);

// Whether the chip took a serial number that it does not carry as programmed: a run that failed,
// was refused or cut short after its number was taken. That number is never given again.
bool SerialNumberUnused(const ChipRun& chip);

// Appends the chip's record, with what every chip of the run shares (`common`), to the run's
// record file. A chip whose line could not be written has failed, however its run went: the
// record is what the run is checked by. Empty when written, else why not.
std::string RecordChip(RecordFile& record, const ChipRecord& common, ChipRun& chip);

// The seconds since `started`, as a chip's run counts them.
double SecondsSince(std::chrono::steady_clock::time_point started);

// The chip's record: what every chip of the run shares (`common`: the ROM type, the file, the
// range) with what this chip's run found, stamped with the time now.
ChipRecord RecordOfChip(ChipRecord common, const ChipRun& chip);

}  // namespace romwriter
