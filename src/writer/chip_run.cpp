/*
 * Programs one chip through a chosen WriterOperations member and gathers what its run found into a
 * ChipRun, which RecordOfChip merges with the run's shared fields into a ChipRecord. ProgramChip
 * installs a beforeProgramming hook that takes and stamps the serial number, runs and times the
 * operation, then clears the hook. When the chip never took its number, ProgramChip passes its
 * turn on. RecordChip appends the record, and a failed append marks the chip failed.
 */
#include "writer/chip_run.h"

#include <algorithm>

#include "writer/chip_verify.h"
#include "writer/outcome_report.h"

namespace romwriter {

namespace {

// The chip's number, taken in its turn, into the image about to be programmed.
OperationOutcome TakeSerialNumber(const SerialNumberTurn& turn, OperatorPanel& panel,
                                  ChipRun& chip) {
  const ReservedSerialNumbers taken = turn.numbers->Take(turn.port);
  // No number was taken; the failure text names the numbers' file, and the Failed outcome stops
  // the programming before anything is sent.
  if (!taken.first) {
    panel.ShowStatus(SerialNumberFailureText(taken.failure, turn.numbers->File()));
    return OperationOutcome::Failed;
  }
  // The number goes into the panel's own image buffer, so the checksum taken after programming
  // covers it.
  StampSerialNumber(panel.ImageBuf(), turn.numbers->Spec(), *taken.first);
  chip.serial = taken.first;
  return OperationOutcome::Done;
}

}  // namespace

ChipRun ProgramChip(WriterOperations& operations, OperatorPanel& panel, ProgramOperation program,
                    std::optional<SerialNumberTurn> serial) {
  ChipRun chip;
  chip.port = panel.PortName();
  if (serial) {
    // The hook captures serial, panel and chip by reference, which live only during this call; it
    // is cleared once the operation returns so that no later operation calls into them.
    operations.beforeProgramming = [&] { return TakeSerialNumber(*serial, panel, chip); };
  }
  const auto started = std::chrono::steady_clock::now();
  chip.outcome = (operations.*program)();
  chip.seconds = SecondsSince(started);
  operations.beforeProgramming = nullptr;
  // A run that ended before its chip lets the ports after it take their numbers.
  if (serial && !chip.serial) serial->numbers->Pass(serial->port);
  chip.exitStatus = ExitStatus(chip.outcome);
  // chipEqual stays empty unless a read-back was asked for and read the chip in full, so the
  // record then leaves verify out.
  if (operations.verifyAfterProgramming && operations.LastReadBack().ChipRead()) {
    chip.chipEqual = operations.LastReadBack().differences.empty();
  }
  chip.findings = operations.LastFindings();
  // A file that did not load sent nothing; anything else may have reached the writer.
  if (chip.outcome != OperationOutcome::ImageNotLoaded) {
    // The sums are taken over the panel's buffer within the range after any stamping, so they
    // match what was sent, serial number included.
    chip.programmed =
        ChecksumOf(ImageRange(panel.ImageBuf(), panel.StartAddress(), panel.EndAddress()));
  }
  return chip;
}

bool SerialNumberUnused(const ChipRun& chip) {
  // A number counts as unused when it was taken but the chip did not end Done.
  return chip.serial && chip.outcome != OperationOutcome::Done;
}

std::string RecordChip(RecordFile& record, const ChipRecord& common, ChipRun& chip) {
  std::string error = record.Append(RecordOfChip(common, chip));
  if (!error.empty()) {
    chip.outcome = OperationOutcome::Failed;
    // The exit status keeps whichever is larger: the one the chip's run already had, or the one
    // for a failure.
    chip.exitStatus = std::max(chip.exitStatus, ExitStatus(OperationOutcome::Failed));
  }
  return error;
}

double SecondsSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

ChipRecord RecordOfChip(ChipRecord common, const ChipRun& chip) {
  ChipRecord record = std::move(common);
  // The time is stamped when the line is written, after the chip's run, not when it started.
  record.time = IsoTimeNow();
  record.port = chip.port;
  record.serial = chip.serial;
  if (chip.programmed) {
    record.sum16 = chip.programmed->sum16;
    record.crc32 = chip.programmed->crc32;
  }
  record.verified = chip.chipEqual;
  record.findings = chip.findings;
  record.outcome = OutcomeName(chip.outcome);
  record.exitStatus = chip.exitStatus;
  record.seconds = chip.seconds;
  return record;
}

}  // namespace romwriter
