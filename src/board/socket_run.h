#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/board.h"
#include "image/image_loader.h"
#include "writer/chip_record.h"
#include "writer/chip_run.h"
#include "writer/chip_verify.h"
#include "writer/operator_panel.h"
#include "writer/writer_operations.h"

namespace romwriter {

class BoardDump;

// What a board run does with each socket's chip.
enum class SocketAction {
  Program,  // program it with the socket's image and read it back
  Verify,   // read it and compare it with the socket's image
  Read,     // read the whole chip into a file of the board's dump
};

// What the operator panel holds while a socket's chip is worked on: its ROM type, its range
// (the whole chip for a read) and its image file, placed as the board says.
struct SocketSettings {
  std::string romType;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::string imageFile;
  int formatIndex = 0;
  LoadOptions load;
  bool partial = false;  // the file's bytes outside the range belong to other sockets
};

SocketSettings SettingsFor(const Board& board, const BoardSocket& socket, SocketAction action);

// How the socket's chip fared: the chip's run as a production run keeps it (the sums are those
// of the image programmed or compared, or of the chip read), what the read-back or the verify
// found, and for a read, where the chip went.
struct SocketRun {
  ChipRun chip;
  ChipVerification verification;
  std::string dumpFile;   // a read: the chip's file, once saved
  std::string dumpError;  // a read: why the chip or the board file could not be saved
};

// Works on the chip in the writer through `operations`, whose panel holds the settings
// SettingsFor gives (a read saves the chip into `dump`). The panel's image loads must refuse
// an image whose CRC-32 is not the board's (CrcRefusal), so that nothing else is programmed.
SocketRun RunSocket(SocketAction action, WriterOperations& operations, OperatorPanel& panel,
                    BoardDump* dump, const BoardSocket& socket);

// What the chip's record line shares with a production run's before the chip's own run
// (RecordChip adds it): the type, the file (the chip's own, for a read), the range and the
// socket's label.
ChipRecord SocketRecordCommon(const SocketSettings& settings, const BoardSocket& socket,
                              const SocketRun& run);

// The action's name in the table of a run: "program", "verify", "read".
std::string_view ActionName(SocketAction action);

}  // namespace romwriter
