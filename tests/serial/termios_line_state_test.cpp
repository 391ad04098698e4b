/*
 * Converts between LineState and termios both ways: ApplyLineState writes the size, stop-bit,
 * parity and flow-control bits and refuses formats no UART sends, and LineStateFromTermios reads
 * them back on top of a given state, keeping the fields termios cannot hold.
 */
#include <gtest/gtest.h>

#include "serial/termios_line_state.h"

namespace romwriter {
namespace {

struct TermiosCase {
  LineState state;
  // The expected size, stop-bit and parity bits.
  tcflag_t cflag;  // character size, stop-bit and parity bits
};

class ApplyLineStateTest : public ::testing::TestWithParam<TermiosCase> {};

TEST_P(ApplyLineStateTest, SetsTheControlBitsAndReadsThemBack) {
  termios settings{};
  ASSERT_TRUE(ApplyLineState(GetParam().state, settings));
  EXPECT_EQ(settings.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD | CMSPAR), GetParam().cflag);
  // The original state fills in whatever termios cannot hold.
  const LineState back = LineStateFromTermios(settings, GetParam().state);
  EXPECT_EQ(back.ByteSize, GetParam().state.ByteSize);
  EXPECT_EQ(back.StopBits, GetParam().state.StopBits);
  EXPECT_EQ(back.Parity, GetParam().state.Parity);
}

// Flags of 1 and a rate of 9600; cases vary only the character format.
LineState Line(std::uint8_t byteSize, std::uint8_t stopBits, std::uint8_t parity) {
  return LineState{
      .BaudRate = 9600, .Flags = 1, .ByteSize = byteSize, .Parity = parity, .StopBits = stopBits};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ApplyLineStateTest,
    ::testing::Values(TermiosCase{Line(8, ONESTOPBIT, NOPARITY), CS8},
                      TermiosCase{Line(7, TWOSTOPBITS, EVENPARITY), CS7 | CSTOPB | PARENB},
                      TermiosCase{Line(8, ONESTOPBIT, ODDPARITY), CS8 | PARENB | PARODD},
                      TermiosCase{Line(5, ONE5STOPBITS, MARKPARITY),
                                  CS5 | CSTOPB | PARENB | CMSPAR | PARODD},
                      TermiosCase{Line(6, ONESTOPBIT, SPACEPARITY), CS6 | PARENB | CMSPAR}));

// Covers 1.5 stop bits with 8 data bits, 2 with 5, sizes 9 and 4, an unknown stop-bit code 3, an
// unknown parity code 5, and a rate of 0.
TEST(ApplyLineStateTest, RefusesWhatNoUartSends) {
  for (const LineState& state :
       {Line(8, ONE5STOPBITS, NOPARITY), Line(5, TWOSTOPBITS, NOPARITY), Line(9, ONESTOPBIT, 0),
        Line(4, ONESTOPBIT, 0), Line(8, 3, NOPARITY), Line(8, ONESTOPBIT, 5),
        LineState{.BaudRate = 0}}) {
    termios settings{};
    EXPECT_FALSE(ApplyLineState(state, settings));
  }
}

// Rates with no B constant give nullopt.
TEST(ApplyLineStateTest, NonStandardRatesAreLeftToTermios2) {
  EXPECT_EQ(StandardSpeed(9600), B9600);
  EXPECT_EQ(StandardSpeed(12345), std::nullopt);
}

TEST(ApplyLineStateTest, KeepsTheFieldsTermiosHasNoPlaceFor) {
  LineState state = Line(8, ONESTOPBIT, NOPARITY);
  // Every flag except parity checking and outgoing software flow control, so only IXOFF and
  // CRTSCTS appear.
  state.Flags = 0xFFFFFFFFu & ~(kFlagParity | kFlagOutX);
  state.XonLim = 10;
  state.EvtChar = 'x';
  termios settings{};
  ASSERT_TRUE(ApplyLineState(state, settings));
  EXPECT_EQ(settings.c_iflag & (INPCK | IXON | IXOFF), static_cast<tcflag_t>(IXOFF));
  EXPECT_NE(settings.c_cflag & CRTSCTS, 0u);
  // XonLim, EvtChar and the other flags come back from the state passed in.
  EXPECT_EQ(LineStateFromTermios(settings, state), state);
}

}  // namespace
}  // namespace romwriter
