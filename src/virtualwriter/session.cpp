#include "virtualwriter/session.h"

#include <array>
#include <chrono>
#include <string>

#include "protocol/operation_code.h"

namespace romwriter::virtualwriter {
namespace {

constexpr std::uint8_t kWriteComplete = 0x00;
constexpr std::uint8_t kWriteError = 0xFF;
constexpr std::uint16_t kResultOk = 0;
constexpr std::uint16_t kResultFailed = 1;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Counts 0x01 to 0xFE and round again: 0x00 and 0xFF mean completion and error.
std::uint8_t ProgressByte(std::size_t blocksDone) {
  return static_cast<std::uint8_t>((blocksDone - 1) % 0xFE + 1);
}

}  // namespace

Session::Session(Line& line, WriterState& state, const VirtualWriterOptions& options)
    : line_(line), state_(state), options_(options) {}

void Session::run() {
  while (awaitIdentification()) {
    const std::optional<HeaderFields> header = receiveHeader();
    if (!header) return;
    state_.recordHeader(*header);
    if (!serve(*header)) return;
    state_.recordCompleted();
  }
}

// Addresses wrap rather than clamp: a chip sees only as many address lines as it has, and
// the memory has fifteen. A range that runs past the end goes on from address 0, so the writer
// always moves exactly the byte count of the header and stays in step with the PC.
Session::Cell Session::CellAt(const HeaderFields& header, std::size_t index, const ChipKind& kind) {
  const std::size_t address = (header.start + index) & 0xFFFF;
  return {address % kind.capacity, address % kWriterMemorySize};
}

// Bytes before the query (left over from an aborted exchange, or line noise) are skipped:
// the writer answers whenever the last bytes it received are the query.
bool Session::awaitIdentification() {
  const std::string& query = options_.idQuery;
  std::string window;
  for (;;) {
    const std::optional<std::uint8_t> byte = line_.receive();
    if (!byte) return false;
    window.push_back(static_cast<char>(*byte));
    if (window.size() > query.size()) window.erase(0, 1);
    if (window != query) continue;
    window.clear();
    faults_ = state_.faults();
    statusBytesSent_ = 0;
    if (faults_.noAnswer) continue;
    const std::string answer = faults_.answer.value_or(options_.idAnswer);
    if (!reply(Bytes(answer))) return false;
    // A writer that gave a wrong answer is not the program's writer: no header follows.
    if (!faults_.answer) return true;
  }
}

std::optional<HeaderFields> Session::receiveHeader() {
  std::array<std::uint8_t, 5> bytes{};
  for (std::uint8_t& byte : bytes) {
    const std::optional<std::uint8_t> received = line_.receive();
    if (!received) return std::nullopt;
    byte = *received;
  }
  return DecodeCommandHeader(bytes);
}

// A command byte that names no chip or no command is ignored: the writer waits for the
// next identification query.
bool Session::serve(const HeaderFields& header) {
  const std::optional<ChipKind> kind = ChipKindFor(header.typeCode());
  if (!kind) return true;
  switch (header.operation()) {
    case OpTransferAndProgram:
      // The bytes go into the memory as well as onto the chip, so the checksum that the PC
      // asks for next covers what it sent.
      return programRange(header, *kind, [&](const Cell& cell) -> std::optional<std::uint8_t> {
        const std::optional<std::uint8_t> byte = line_.receive();
        if (byte) state_.withContents([&](WriterContents& c) { c.memory[cell.memory] = *byte; });
        return byte;
      });
    case OpProgramFromWriter:
      return programRange(header, *kind, [&](const Cell& cell) -> std::optional<std::uint8_t> {
        return state_.withContents([&](WriterContents& c) { return c.memory[cell.memory]; });
      });
    case OpTransferToWriter:
      return receiveIntoMemory(header, *kind);
    case OpReadToPc:
      return sendChip(header, *kind);
    case OpReadIntoWriter:
      readIntoMemory(header, *kind);
      return sendResultWord(kResultOk);
    case OpCompare:
      return sendResultWord(compareWithMemory(header, *kind));
    case OpBlankCheck:
      return sendResultWord(blankCheck(header, *kind));
    case OpChecksum:
      return sendChecksum(header, *kind);
    default:
      return true;
  }
}

bool Session::programRange(const HeaderFields& header, const ChipKind& kind,
                           const ByteForCell& next) {
  const std::size_t every = options_.bytesPerProgress;
  for (std::size_t i = 0; i < header.count; ++i) {
    const Cell cell = CellAt(header, i, kind);
    const std::optional<std::uint8_t> value = next(cell);
    if (!value) return false;
    if (!line_.work(options_.programTimePerByte)) return false;
    if (!programCell(cell, *value, kind)) return sendWriteStatus(kWriteError);
    const std::size_t done = i + 1;
    if (every != 0 && done % every == 0 && !sendProgress(ProgressByte(done / every))) {
      return false;
    }
  }
  const std::size_t blocks = every == 0 ? 0 : header.count / every;
  for (std::size_t extra = 1; extra <= faults_.surplusProgressBytes; ++extra) {
    if (!sendProgress(ProgressByte(blocks + extra))) return false;
  }
  return sendWriteStatus(kWriteComplete);
}

bool Session::programCell(const Cell& cell, std::uint8_t value, const ChipKind& kind) {
  if (faults_.writeErrorAt == cell.chip) return false;
  if (faults_.unprogrammedAt == cell.chip) return true;
  return state_.withContents(
      [&](WriterContents& c) { return ProgramCell(c.chip[cell.chip], value, kind); });
}

bool Session::receiveIntoMemory(const HeaderFields& header, const ChipKind& kind) {
  for (std::size_t i = 0; i < header.count; ++i) {
    const std::optional<std::uint8_t> byte = line_.receive();
    if (!byte) return false;
    const Cell cell = CellAt(header, i, kind);
    state_.withContents([&](WriterContents& c) { c.memory[cell.memory] = *byte; });
  }
  return true;
}

// The writer reads the chip into its memory as it sends it, so the checksum that the PC
// asks for next is the sum of what it received.
bool Session::sendChip(const HeaderFields& header, const ChipKind& kind) {
  if (!line_.work(faults_.replyDelay)) return false;
  for (std::size_t i = 0; i < header.count; ++i) {
    const Cell cell = CellAt(header, i, kind);
    const std::uint8_t byte = state_.readCellToMemory(cell.chip, cell.memory);
    if (!line_.send(std::span(&byte, 1))) return false;
  }
  return true;
}

void Session::readIntoMemory(const HeaderFields& header, const ChipKind& kind) {
  state_.withContents([&](WriterContents& c) {
    for (std::size_t i = 0; i < header.count; ++i) {
      const Cell cell = CellAt(header, i, kind);
      c.memory[cell.memory] = c.chip[cell.chip];
    }
  });
}

std::uint16_t Session::compareWithMemory(const HeaderFields& header, const ChipKind& kind) {
  return state_.withContents([&](const WriterContents& c) {
    for (std::size_t i = 0; i < header.count; ++i) {
      const Cell cell = CellAt(header, i, kind);
      if (c.chip[cell.chip] != c.memory[cell.memory]) return kResultFailed;
    }
    return kResultOk;
  });
}

std::uint16_t Session::blankCheck(const HeaderFields& header, const ChipKind& kind) {
  return state_.withContents([&](const WriterContents& c) {
    for (std::size_t i = 0; i < header.count; ++i) {
      if (c.chip[CellAt(header, i, kind).chip] != 0xFF) return kResultFailed;
    }
    return kResultOk;
  });
}

// The low 16 bits of the sum of the writer's memory over the range, high byte first.
bool Session::sendChecksum(const HeaderFields& header, const ChipKind& kind) {
  if (faults_.noChecksum) return true;
  std::uint16_t sum = state_.withContents([&](const WriterContents& c) {
    std::uint16_t total = 0;
    for (std::size_t i = 0; i < header.count; ++i) {
      total = static_cast<std::uint16_t>(total + c.memory[CellAt(header, i, kind).memory]);
    }
    return total;
  });
  if (faults_.checksumOffByOne) ++sum;
  return sendWord(sum);
}

bool Session::sendResultWord(std::uint16_t result) {
  return sendWord(faults_.resultWord.value_or(result));
}

bool Session::sendWord(std::uint16_t word) {
  const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(word >> 8),
                                          static_cast<std::uint8_t>(word & 0xFF)};
  return reply(bytes);
}

// True once a stall fault holds the write-status bytes back (a stalled run goes on programming:
// only its write-status bytes stop); otherwise counts the one about to go.
bool Session::holdBackStatus() {
  if (faults_.statusBytesBeforeStall && statusBytesSent_ >= *faults_.statusBytesBeforeStall) {
    return true;
  }
  ++statusBytesSent_;
  return false;
}

// A held writer keeps taking in what arrives while it waits, and still notices a stop or the
// program's going.
bool Session::awaitStatusRelease() {
  constexpr auto kHeldPoll = std::chrono::milliseconds(1);
  while (state_.writeStatusHeld()) {
    if (!line_.pause(kHeldPoll)) return false;
  }
  return true;
}

bool Session::sendWriteStatus(std::uint8_t status) {
  if (!awaitStatusRelease()) return false;
  return holdBackStatus() || reply(std::span(&status, 1));
}

// Progress goes out while the next bytes are programmed: the writer's line runs beside its
// programming and holds it up only when told to be slow to reply.
bool Session::sendProgress(std::uint8_t status) {
  if (!awaitStatusRelease()) return false;
  return holdBackStatus() || (line_.work(faults_.replyDelay) && line_.sendAlongside(status));
}

bool Session::reply(std::span<const std::uint8_t> bytes) {
  return line_.work(faults_.replyDelay) && line_.send(bytes);
}

}  // namespace romwriter::virtualwriter
