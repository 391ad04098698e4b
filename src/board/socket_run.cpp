/*
 * Runs one board action on one socket's chip and gathers what a record of it needs. SettingsFor
 * gives the panel's settings for the socket before the run. RunSocket performs the program, verify
 * or read through the writer operations, timing it and taking sums. SocketRecordCommon then builds
 * the shared part of the chip's record line from the settings and the run's outcome, naming the
 * saved chip file for a read.
 */
#include "board/socket_run.h"

#include <chrono>

#include "board/board_dump.h"
#include "image/format_choice.h"
#include "image/rom_type.h"
#include "writer/outcome_report.h"
#include "writer/range_checksum.h"

namespace romwriter {

SocketSettings SettingsFor(const Board& board, const BoardSocket& socket, SocketAction action) {
  SocketSettings settings;
  settings.romType = socket.romType;
  settings.imageFile = SocketFilePath(board, socket);
  settings.formatIndex = socket.formatIndex.value_or(FormatIndexForFileName(settings.imageFile));
  settings.load = {socket.filters, !socket.formatIndex};
  settings.partial = socket.partial;
  // An archive of the board keeps every byte of its chips, not only those its images define.
  settings.start = action == SocketAction::Read ? 0 : socket.start;
  // For example, a 32768-byte ROM type gives the range 0 to 0x7FFF for a read, whatever range the
  // socket names.
  settings.end = action == SocketAction::Read ? RomCapacity(socket.romType) - 1 : socket.end;
  return settings;
}

SocketRun RunSocket(SocketAction action, WriterOperations& operations, OperatorPanel& panel,
                    BoardDump* dump, const BoardSocket& socket) {
  SocketRun run;
  // Programming always verifies, so a read-back is there to report. ProgramChip's result is
  // returned as it is, without the timing, findings and sums filled in below for the other
  // actions.
  if (action == SocketAction::Program) {
    operations.verifyAfterProgramming = true;
    run.chip = ProgramChip(operations, panel, &WriterOperations::ProgramFromFile, std::nullopt);
    run.verification = operations.LastReadBack();
    return run;
  }
  run.chip.port = panel.PortName();
  const auto started = std::chrono::steady_clock::now();
  if (action == SocketAction::Verify) {
    run.verification = operations.VerifyChipAgainstFile();
    run.chip.outcome = run.verification.outcome;
    // Whether the chip equals the file is only set when the chip was actually read. A failed read
    // leaves it unset rather than false.
    if (run.verification.ChipRead()) run.chip.chipEqual = run.verification.differences.empty();
  } else {
    run.chip.outcome = operations.ReadChipToBuffer();
    if (run.chip.outcome == OperationOutcome::Done && dump != nullptr) {
      run.dumpError = dump->Save(socket, panel.ImageBuf(), run.dumpFile);
      // A chip read but not saved counts as a failed run, so its exit status and record say so.
      if (!run.dumpError.empty()) run.chip.outcome = OperationOutcome::Failed;
    }
  }
  // The time covers the dump's save as well as the chip's read.
  run.chip.seconds = SecondsSince(started);
  run.chip.exitStatus = ExitStatus(run.chip.outcome);
  run.chip.findings = operations.LastFindings();
  // The sums of what the chip was compared with, or of the chip read whole.
  if (action == SocketAction::Verify ? run.verification.ChipRead()
                                     : run.chip.outcome == OperationOutcome::Done) {
    run.chip.programmed =
        ChecksumOf(ImageRange(panel.ImageBuf(), panel.StartAddress(), panel.EndAddress()));
  }
  return run;
}

ChipRecord SocketRecordCommon(const SocketSettings& settings, const BoardSocket& socket,
                              const SocketRun& run) {
  ChipRecord common;
  common.romType = settings.romType;
  // For a read that saved a file, the record names and sums the chip's own file rather than the
  // socket's image.
  common.file = run.dumpFile.empty() ? settings.imageFile : run.dumpFile;
  common.fileCrc32 = FileCrc32(common.file);
  common.start = settings.start;
  common.end = settings.end;
  common.socket = socket.label;
  return common;
}

std::string_view ActionName(SocketAction action) {
  switch (action) {
    case SocketAction::Program:
      return "program";
    case SocketAction::Verify:
      return "verify";
    case SocketAction::Read:
      return "read";
  }
  // Reached only for a value outside the three actions; an empty name is returned.
  return "";
}

}  // namespace romwriter
