/*
 * Translates between LineState, a DCB-shaped record of line settings, and a POSIX termios record.
 * ApplyLineState first clears the record to raw mode, then ORs in the character size, stop bits,
 * parity, the flow-control flags and the XON/XOFF characters; it sets the speed only for a rate
 * that has a Bnnn constant. LineStateFromTermios reads the same fields back and takes everything
 * termios cannot hold from the caller's `kept` record, so the two functions round-trip those
 * fields.
 */
#include "serial/termios_line_state.h"

#include <array>
#include <utility>

namespace romwriter {
namespace {

// The rates that have a Bnnn constant. StandardSpeed searches this table linearly, and any other
// rate yields nothing.
constexpr std::array<std::pair<std::uint32_t, speed_t>, 30> kStandardSpeeds{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

constexpr std::array<std::pair<std::uint8_t, tcflag_t>, 4> kCharacterSizes{{
    {5, CS5},
    {6, CS6},
    {7, CS7},
    {8, CS8},
}};

// The flag-word bits termios has; fBinary has no bit because raw mode is always binary.
// fOutxDsrFlow, fDtrControl, fDsrSensitivity, fTXContinueOnXoff, fErrorChar, fNull,
// fRtsControl and fAbortOnError, and XonLim, XoffLim, ErrorChar, EofChar and EvtChar,
// have no POSIX counterpart: they are kept in the record and otherwise ignored.
// CRTSCTS also holds RTS back while the input queue is full, as fRtsControl's handshake does.
constexpr std::array<std::pair<std::uint32_t, tcflag_t>, 3> kInputFlags{{
    {kFlagParity, INPCK},
    {kFlagOutX, IXON},
    {kFlagInX, IXOFF},
}};

// Clears every option the later steps might set, so each apply starts from the same base. CLOCAL
// ignores the modem lines, CREAD enables reception, and VMIN and VTIME of 0 make a read return at
// once with whatever has arrived.
void MakeRaw(termios& settings) {
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                        IXANY | INPCK | IGNPAR);
  settings.c_oflag &= ~OPOST;
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
}

bool ApplyCharacterSize(std::uint8_t byteSize, termios& settings) {
  for (const auto& [bits, flag] : kCharacterSizes) {
    if (bits == byteSize) {
      // MakeRaw cleared CSIZE, so OR-ing sets exactly this size.
      settings.c_cflag |= flag;
      return true;
    }
  }
  return false;
}

// A UART sends one and a half stop bits only with five data bits, and two stop bits never
// with five: the same combinations the Win32 call refuses.
bool ApplyStopBits(std::uint8_t stopBits, std::uint8_t byteSize, termios& settings) {
  switch (stopBits) {
    case ONESTOPBIT:
      return true;
    case ONE5STOPBITS:
      if (byteSize != 5) return false;
      // With five data bits, CSTOPB is what makes the UART send one and a half stop bits.
      settings.c_cflag |= CSTOPB;
      return true;
    case TWOSTOPBITS:
      if (byteSize == 5) return false;
      settings.c_cflag |= CSTOPB;
      return true;
    default:
      return false;
  }
}

bool ApplyParity(std::uint8_t parity, termios& settings) {
  switch (parity) {
    case NOPARITY:
      return true;
    case ODDPARITY:
      settings.c_cflag |= PARENB | PARODD;
      return true;
    case EVENPARITY:
      settings.c_cflag |= PARENB;
      return true;
    case MARKPARITY:
      // CMSPAR fixes the parity bit; with PARODD it is mark (1), and without PARODD it is space
      // (0).
      settings.c_cflag |= PARENB | CMSPAR | PARODD;
      return true;
    case SPACEPARITY:
      settings.c_cflag |= PARENB | CMSPAR;
      return true;
    default:
      return false;
  }
}

std::uint8_t ParityOf(const termios& settings) {
  const tcflag_t c = settings.c_cflag;
  if ((c & PARENB) == 0) return NOPARITY;
  if ((c & CMSPAR) != 0) return (c & PARODD) != 0 ? MARKPARITY : SPACEPARITY;
  return (c & PARODD) != 0 ? ODDPARITY : EVENPARITY;
}

std::uint8_t ByteSizeOf(const termios& settings) {
  for (const auto& [bits, flag] : kCharacterSizes) {
    if ((settings.c_cflag & CSIZE) == flag) return bits;
  }
  return 8;
}

}  // namespace

std::optional<speed_t> StandardSpeed(std::uint32_t rate) {
  for (const auto& [bitsPerSecond, speed] : kStandardSpeeds) {
    if (bitsPerSecond == rate) return speed;
  }
  return std::nullopt;
}

bool ApplyLineState(const LineState& state, termios& settings) {
  // A rate of 0 is refused before `settings` is touched. A later refusal leaves `settings` partly
  // rewritten, so it must not be applied after false.
  if (state.BaudRate == 0) return false;
  MakeRaw(settings);
  if (!ApplyCharacterSize(state.ByteSize, settings) ||
      !ApplyStopBits(state.StopBits, state.ByteSize, settings) ||
      !ApplyParity(state.Parity, settings)) {
    return false;
  }
  // Parity checking, XON/XOFF output flow control and input flow control map one to one onto
  // INPCK, IXON and IXOFF.
  for (const auto& [flag, inputFlag] : kInputFlags) {
    if ((state.Flags & flag) != 0) settings.c_iflag |= inputFlag;
  }
  if ((state.Flags & kFlagOutxCtsFlow) != 0) settings.c_cflag |= CRTSCTS;
  settings.c_cc[VSTART] = state.XonChar;
  settings.c_cc[VSTOP] = state.XoffChar;
  // A rate with no Bnnn constant, such as 250000, returns true and leaves the speed in `settings`
  // as it was.
  if (const auto speed = StandardSpeed(state.BaudRate)) return cfsetspeed(&settings, *speed) == 0;
  return true;
}

LineState LineStateFromTermios(const termios& settings, const LineState& kept) {
  LineState state = kept;
  state.ByteSize = ByteSizeOf(settings);
  state.Parity = ParityOf(settings);
  // CSTOPB reads back as one and a half stop bits only with five data bits, mirroring
  // ApplyStopBits: CS5 with CSTOPB gives ONE5STOPBITS, and CS8 with CSTOPB gives TWOSTOPBITS.
  state.StopBits = (settings.c_cflag & CSTOPB) == 0 ? ONESTOPBIT
                   : state.ByteSize == 5            ? ONE5STOPBITS
                                                    : TWOSTOPBITS;
  // Only the four flags termios can hold are cleared and derived again. All other bits of Flags,
  // like XonLim and the remaining characters, come from `kept` unchanged.
  state.Flags &= ~(kFlagParity | kFlagOutX | kFlagInX | kFlagOutxCtsFlow);
  for (const auto& [flag, inputFlag] : kInputFlags) {
    if ((settings.c_iflag & inputFlag) != 0) state.Flags |= flag;
  }
  if ((settings.c_cflag & CRTSCTS) != 0) state.Flags |= kFlagOutxCtsFlow;
  state.XonChar = settings.c_cc[VSTART];
  state.XoffChar = settings.c_cc[VSTOP];
  return state;
}

}  // namespace romwriter
