#pragma once

#include <cstdint>

namespace romwriter {

// The watcher's messages keep the Win32 numbers WM_APP + 501 to 510.
inline constexpr int RSM_BREAK = 0x81F5;
inline constexpr int RSM_CTS = 0x81F6;
inline constexpr int RSM_DSR = 0x81F7;
inline constexpr int RSM_ERR = 0x81F8;
inline constexpr int RSM_RING = 0x81F9;
inline constexpr int RSM_RLSD = 0x81FA;
inline constexpr int RSM_PACKET = 0x81FB;
inline constexpr int RSM_RXCHAR = 0x81FC;
inline constexpr int RSM_RXFLAG = 0x81FD;
inline constexpr int RSM_TXEMPTY = 0x81FE;

inline constexpr bool IsRs232cMessage(int number) {
  return number >= RSM_BREAK && number <= RSM_TXEMPTY;
}

// One bit per message, for sets of messages.
inline constexpr std::uint32_t MessageBit(int message) {
  return 1u << static_cast<unsigned>(message - RSM_BREAK);
}

// One posted message. RSM_PACKET carries the receive-queue length seen at the character
// event, so that the threshold is tested on the owner's thread, where `packetsize` belongs.
struct Rs232cMessage {
  int number = 0;
  std::int32_t rxcount = 0;

  bool operator==(const Rs232cMessage&) const = default;
};

}  // namespace romwriter
