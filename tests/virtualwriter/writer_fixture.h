/*
 * Builds the byte sequences a test sends to and expects from the virtual writer, and a fixture
 * that runs one. The header is a command byte followed by a big-endian start and count, and a
 * two-byte reply is read back as one big-endian word. SetUp starts a writer on a pseudo-terminal
 * and opens its slave side. Every operation then goes through identify, then the header, then a
 * read of the reply. Sending a header before the identification exchange would break this order.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "slave_port.h"
#include "virtualwriter/virtual_writer.h"
#include "writer/identification.h"

namespace romwriter::testing {

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

inline std::array<std::uint8_t, 5> Header(std::uint8_t commandByte, std::uint16_t start,
                                          std::uint16_t count) {
  // High byte before low for both fields: start 0x1234 and count 0x0100 give {command, 0x12, 0x34,
  // 0x01, 0x00}.
  return {commandByte, static_cast<std::uint8_t>(start >> 8),
          static_cast<std::uint8_t>(start & 0xFF), static_cast<std::uint8_t>(count >> 8),
          static_cast<std::uint8_t>(count & 0xFF)};
}

inline std::uint16_t Sum16(std::span<const std::uint8_t> bytes) {
  // The sum is taken in unsigned int and then cut to 16 bits: 512 bytes of 0xFF sum to 0x1FE00,
  // which gives 0xFE00.
  return static_cast<std::uint16_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

inline std::uint16_t Word(std::span<const std::uint8_t> bytes) {
  // A reply of any length other than two, such as a short read, gives 0xDEAD instead of indexing
  // past the end.
  return bytes.size() == 2 ? static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]) : 0xDEAD;
}

// A running virtual writer on a pseudo-terminal, with the slave side open as the program
// would have it.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override { startWriter({}); }

  void startWriter(VirtualWriterOptions options) {
    // Set over whatever the caller passed, so every writer a test starts keeps its trace.
    options.keepTrace = true;
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(std::move(options));
    // On failure gtest prints the creation error and returns from startWriter only, leaving writer
    // empty.
    ASSERT_TRUE(created.writer) << created.error;
    writer = std::move(created.writer);
    // The writer runs before the slave path is opened.
    writer->start();
    ASSERT_TRUE(port.open(writer->slavePath()));
  }

  void identify() {
    ASSERT_TRUE(port.write(Bytes(kDefaultIdQuery)));
    // Exactly kIdAnswerLength bytes are read and compared with the default answer.
    ASSERT_EQ(port.read(kIdAnswerLength), Bytes(kDefaultIdAnswer));
  }

  // The identification exchange and the header, as the program starts every operation.
  void command(std::uint8_t commandByte, std::uint16_t start, std::uint16_t count) {
    identify();
    ASSERT_TRUE(port.write(Header(commandByte, start, count)));
  }

  std::uint16_t checksum(std::uint16_t start, std::uint16_t count) {
    // Command byte 0x19, with the two-byte reply read as a word.
    command(0x19, start, count);
    return Word(port.read(2));
  }

  std::uint16_t resultWord(std::uint8_t commandByte, std::uint16_t start, std::uint16_t count) {
    command(commandByte, start, count);
    return Word(port.read(2));
  }

  std::unique_ptr<VirtualWriter> writer;
  SlavePort port;
};

}  // namespace romwriter::testing
