/*
 * Checks the chip table and the cell rule the virtual writer programs by: type codes 1 to 4 name
 * chips and other codes name none, and ProgramCell either stores the offered byte and returns true
 * or leaves the cell as it was and returns false.
 */
#include "virtualwriter/chip.h"

#include <gtest/gtest.h>

namespace romwriter::virtualwriter {
namespace {

TEST(ChipKind, FollowsTheTypeCode) {
  EXPECT_EQ(ChipKindFor(1)->capacity, 0x2000u);
  EXPECT_EQ(ChipKindFor(2)->capacity, 0x4000u);
  EXPECT_EQ(ChipKindFor(3)->capacity, 0x8000u);
  EXPECT_EQ(ChipKindFor(4)->capacity, 0x2000u);
  EXPECT_FALSE(ChipKindFor(1)->eeprom);
  EXPECT_TRUE(ChipKindFor(4)->eeprom);
  // Codes on either side of the known range, and 15, give no kind at all.
  for (std::uint8_t code : {0, 5, 15}) EXPECT_FALSE(ChipKindFor(code)) << int(code);
}

// One cell write: the byte already in the cell, the byte offered, the chip kind, and whether the
// write should take.
struct CellCase {
  std::uint8_t before;
  std::uint8_t value;
  bool eeprom;
  bool programmed;
};

class ProgramCellTest : public ::testing::TestWithParam<CellCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramCellTest,
    ::testing::Values(CellCase{0xFF, 0x00, false, true},   // erased takes anything
                      CellCase{0xF0, 0x30, false, true},   // clears bits only
                      CellCase{0xF0, 0xF0, false, true},   // the same value again
                      CellCase{0xF0, 0xF8, false, false},  // needs a 0 bit raised
                      CellCase{0x00, 0x01, false, false},
                      CellCase{0x00, 0xFF, true, true},  // an EEPROM takes any byte
                      CellCase{0x5A, 0xA5, true, true}));

TEST_P(ProgramCellTest, KeepsTheEpromBitRule) {
  const CellCase& c = GetParam();
  const ChipKind kind{0x2000, c.eeprom};
  std::uint8_t cell = c.before;
  EXPECT_EQ(ProgramCell(cell, c.value, kind), c.programmed);
  // A refused write leaves the cell exactly as it was, so a caller can tell that the chip did not
  // change.
  EXPECT_EQ(cell, c.programmed ? c.value : c.before);
}

}  // namespace
}  // namespace romwriter::virtualwriter
