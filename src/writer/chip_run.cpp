#include "writer/chip_run.h"

#include "writer/chip_verify.h"
#include "writer/outcome_report.h"

namespace romwriter {

ChipRun ProgramChip(WriterOperations& operations, OperatorPanel& panel, ProgramOperation program,
                    std::optional<std::uint64_t> serial) {
  ChipRun chip;
  chip.port = panel.PortName();
  chip.serial = serial;
  const auto started = std::chrono::steady_clock::now();
  chip.outcome = (operations.*program)();
  chip.seconds = SecondsSince(started);
  chip.exitStatus = ExitStatus(chip.outcome);
  if (operations.verifyAfterProgramming && operations.LastReadBack().ChipRead()) {
    chip.chipEqual = operations.LastReadBack().differences.empty();
  }
  chip.findings = operations.LastFindings();
  // A file that did not load sent nothing; anything else may have reached the writer.
  if (chip.outcome != OperationOutcome::ImageNotLoaded) {
    chip.programmed =
        ChecksumOf(ImageRange(panel.ImageBuf(), panel.StartAddress(), panel.EndAddress()));
  }
  return chip;
}

double SecondsSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

ChipRecord RecordOfChip(ChipRecord common, const ChipRun& chip) {
  ChipRecord record = std::move(common);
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
