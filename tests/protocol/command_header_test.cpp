/*
 * Checks how the five-byte command header is built and read back. The first byte combines a chip
 * type's number in the high nibble with the operation code in the low nibble: 2764 gives 1, 27128
 * gives 2, 27256 gives 3, and 2864 gives 4, but 2864 uses 4 only for codes 1 and 2 and takes
 * 2764's nibble for the rest. A type that is not matched exactly gives byte 0. The next two bytes
 * are the start address, high byte first, and the last two are end − start + 1 kept to its low 16
 * bits.
 */
#include "protocol/command_header.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace romwriter {
namespace {

// These are the operation codes each TypeRow gives a byte for, in the same order as its bytes
// array.
constexpr std::array<int, 8> kCodes{1, 2, 3, 4, 5, 7, 8, 9};

struct TypeRow {
  std::string type;
  std::array<std::uint8_t, 8> bytes;  // for the codes above, in order
};

// The 2864 has a type code of its own only for programming (codes 1 and 2).
const TypeRow kTypeRows[] = {
    {"2764", {0x11, 0x12, 0x13, 0x14, 0x15, 0x17, 0x18, 0x19}},
    {"27128", {0x21, 0x22, 0x23, 0x24, 0x25, 0x27, 0x28, 0x29}},
    {"27256", {0x31, 0x32, 0x33, 0x34, 0x35, 0x37, 0x38, 0x39}},
    {"2864", {0x41, 0x42, 0x13, 0x14, 0x15, 0x17, 0x18, 0x19}},
    {"27256 ", {0, 0, 0, 0, 0, 0, 0, 0}},
    {"2716", {0, 0, 0, 0, 0, 0, 0, 0}},
    {"", {0, 0, 0, 0, 0, 0, 0, 0}},
    {"2", {0, 0, 0, 0, 0, 0, 0, 0}},
};

// "27256 " with a trailing space, "" and "2" all give 0 for every code, so a near-match or a
// prefix does not count as a type.
TEST(CommandByte, EveryTypeAndCode) {
  for (const TypeRow& row : kTypeRows) {
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
      EXPECT_EQ(CommandByte(kCodes[i], row.type), row.bytes[i])
          << "type '" << row.type << "' code " << kCodes[i];
    }
  }
}

struct RangeRow {
  std::int32_t start, end;
  CommandHeader header;
};

// Worked example: the range 0x7FFF..0 gives 0 − 0x7FFF + 1 = −32766, which is 0x8002 in 16 bits.
// The range 0..0x1FFFF gives 0x20000, whose low 16 bits are 0x0000.
TEST(CommandHeader, RangesGoOutAsStartAndCountLow16BitsHighByteFirst) {
  const RangeRow rows[] = {
      {0, 32767, {0x34, 0x00, 0x00, 0x80, 0x00}},
      {0x1000, 0x1FFF, {0x34, 0x10, 0x00, 0x10, 0x00}},
      {0x0100, 0x01FF, {0x34, 0x01, 0x00, 0x01, 0x00}},
      {5, 3, {0x34, 0x00, 0x05, 0xFF, 0xFF}},       // start above end: count -1
      {4, 3, {0x34, 0x00, 0x04, 0x00, 0x00}},       // count 0
      {0x7FFF, 0, {0x34, 0x7F, 0xFF, 0x80, 0x02}},  // count -32766
      {0x6000, 0x7FFF, {0x34, 0x60, 0x00, 0x20, 0x00}},
      {0, 0x1FFFF, {0x34, 0x00, 0x00, 0x00, 0x00}},  // count 0x20000: only its low bits
  };
  for (const RangeRow& row : rows) {
    // Every row uses OpReadToPc with type 27256, so the first byte stays 0x34 and only the range
    // bytes change.
    EXPECT_EQ(BuildCommandHeader(OpReadToPc, "27256", row.start, row.end), row.header)
        << row.start << ".." << row.end;
  }
}

// What the program encodes, the writer decodes to the same operation, type and range.
TEST(CommandHeader, DecodesToWhatWasEncoded) {
  struct Row {
    int op;
    const char* type;
    std::int32_t start, end;
    HeaderFields fields;
  };
  // The count decodes as an unsigned 16-bit value, so a range with count −1 (5..3) comes back as
  // 0xFFFF.
  const Row rows[] = {
      {OpTransferAndProgram, "2864", 0, 0x1FFF, {0x41, 0, 0x2000}},
      {OpProgramFromWriter, "27256", 0x100, 0x7FFF, {0x32, 0x100, 0x7F00}},
      {OpTransferToWriter, "2864", 0x10, 0x11, {0x13, 0x10, 2}},
      {OpReadToPc, "27128", 0x3FFF, 0x3FFF, {0x24, 0x3FFF, 1}},
      {OpReadIntoWriter, "2764", 0, 0, {0x15, 0, 1}},
      {OpCompare, "27256", 0, 0x7FFF, {0x37, 0, 0x8000}},
      {OpBlankCheck, "2764", 5, 3, {0x18, 5, 0xFFFF}},
      {OpChecksum, "27256 ", 0, 0xFF, {0x00, 0, 0x100}},
  };
  for (const Row& row : rows) {
    const HeaderFields fields =
        DecodeCommandHeader(BuildCommandHeader(row.op, row.type, row.start, row.end));
    EXPECT_EQ(fields, row.fields) << row.op << " " << row.type;
    // A command byte of 0 (unknown type) carries no operation, so operation() is checked only
    // where a type was matched.
    if (row.fields.commandByte != 0) {
      EXPECT_EQ(fields.operation(), row.op);
    }
  }
  // typeCode() reads the high nibble: 0x41 gives 4.
  EXPECT_EQ(DecodeCommandHeader({0x41, 0, 0, 0x20, 0}).typeCode(), 4);
}

// The type "2725" is unknown, so the command byte is 0, but the range 0..8191 still goes out as
// count 0x2000.
TEST(CommandHeader, UnknownTypeStillSendsTheRange) {
  EXPECT_EQ(BuildCommandHeader(OpChecksum, "2725", 0, 8191),
            (CommandHeader{0x00, 0x00, 0x00, 0x20, 0x00}));
}

}  // namespace
}  // namespace romwriter
