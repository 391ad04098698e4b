#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "protocol/command_header.h"
#include "virtualwriter/chip.h"
#include "virtualwriter/line.h"
#include "virtualwriter/virtual_writer.h"
#include "virtualwriter/writer_state.h"

namespace romwriter::virtualwriter {

// The writer's firmware for one connection: it waits for the identification query, answers
// it, takes a command header, serves the command, and is then back at its command level,
// waiting for the next query, until the line ends.
class Session {
 public:
  Session(Line& line, WriterState& state, const VirtualWriterOptions& options);

  void run();

 private:
  // Where one address of a range lands.
  struct Cell {
    std::size_t chip;
    std::size_t memory;
  };
  using ByteForCell = std::function<std::optional<std::uint8_t>(const Cell&)>;

  static Cell CellAt(const HeaderFields& header, std::size_t index, const ChipKind& kind);

  bool awaitIdentification();
  std::optional<HeaderFields> receiveHeader();
  bool serve(const HeaderFields& header);
  bool programRange(const HeaderFields& header, const ChipKind& kind, const ByteForCell& next);
  bool programCell(const Cell& cell, std::uint8_t value, const ChipKind& kind);
  bool receiveIntoMemory(const HeaderFields& header, const ChipKind& kind);
  bool sendChip(const HeaderFields& header, const ChipKind& kind);
  void readIntoMemory(const HeaderFields& header, const ChipKind& kind);
  std::uint16_t compareWithMemory(const HeaderFields& header, const ChipKind& kind);
  std::uint16_t blankCheck(const HeaderFields& header, const ChipKind& kind);
  bool sendChecksum(const HeaderFields& header, const ChipKind& kind);
  bool sendResultWord(std::uint16_t result);
  bool sendWord(std::uint16_t word);
  bool holdBackStatus();
  bool awaitStatusRelease();
  bool sendWriteStatus(std::uint8_t status);
  bool sendProgress(std::uint8_t status);
  bool reply(std::span<const std::uint8_t> bytes);

  Line& line_;
  WriterState& state_;
  const VirtualWriterOptions& options_;
  WriterFaults faults_;  // as they were when the command's query was answered
  std::size_t statusBytesSent_ = 0;
};

}  // namespace romwriter::virtualwriter
