#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#ifdef _WIN32
#include "serial/win32_comm_macros.h"
#endif

namespace romwriter {

// The line settings in the shape of the Win32 DCB: the component builds one from its
// properties and hands it to the port whole.
struct LineState {
  std::uint32_t BaudRate = 0;
  std::uint32_t Flags = 0;  // the DCB's flag word, bit 0 fBinary ... bit 14 fAbortOnError
  std::uint16_t XonLim = 0;
  std::uint16_t XoffLim = 0;
  std::uint8_t ByteSize = 8;
  std::uint8_t Parity = 0;
  std::uint8_t StopBits = 0;
  std::uint8_t XonChar = 0;
  std::uint8_t XoffChar = 0;
  std::uint8_t ErrorChar = 0;
  std::uint8_t EofChar = 0;
  std::uint8_t EvtChar = 0;

  bool operator==(const LineState&) const = default;
};

inline constexpr std::uint8_t ONESTOPBIT = 0;
inline constexpr std::uint8_t ONE5STOPBITS = 1;
inline constexpr std::uint8_t TWOSTOPBITS = 2;

inline constexpr std::uint8_t NOPARITY = 0;
inline constexpr std::uint8_t ODDPARITY = 1;
inline constexpr std::uint8_t EVENPARITY = 2;
inline constexpr std::uint8_t MARKPARITY = 3;
inline constexpr std::uint8_t SPACEPARITY = 4;

// Bits of LineState::Flags that a termios port acts on.
inline constexpr std::uint32_t kFlagParity = 1u << 1;
inline constexpr std::uint32_t kFlagOutxCtsFlow = 1u << 2;
inline constexpr std::uint32_t kFlagOutX = 1u << 8;
inline constexpr std::uint32_t kFlagInX = 1u << 9;

// Milliseconds, as in the Win32 COMMTIMEOUTS record.
struct CommTimeouts {
  std::uint32_t ReadIntervalTimeout = 0;
  std::uint32_t ReadTotalTimeoutMultiplier = 0;
  std::uint32_t ReadTotalTimeoutConstant = 0;
  std::uint32_t WriteTotalTimeoutMultiplier = 0;
  std::uint32_t WriteTotalTimeoutConstant = 0;

  bool operator==(const CommTimeouts&) const = default;
};

// Line events, with the Win32 bit values.
inline constexpr std::uint32_t EV_RXCHAR = 0x0001;
inline constexpr std::uint32_t EV_RXFLAG = 0x0002;
inline constexpr std::uint32_t EV_TXEMPTY = 0x0004;
inline constexpr std::uint32_t EV_CTS = 0x0008;
inline constexpr std::uint32_t EV_DSR = 0x0010;
inline constexpr std::uint32_t EV_RLSD = 0x0020;
inline constexpr std::uint32_t EV_BREAK = 0x0040;
inline constexpr std::uint32_t EV_ERR = 0x0080;
inline constexpr std::uint32_t EV_RING = 0x0100;

inline constexpr std::uint32_t PURGE_TXABORT = 0x01;
inline constexpr std::uint32_t PURGE_RXABORT = 0x02;
inline constexpr std::uint32_t PURGE_TXCLEAR = 0x04;
inline constexpr std::uint32_t PURGE_RXCLEAR = 0x08;

enum class EscapeCode : std::uint8_t { SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6 };

// How a wait for received bytes ended. A lost line (an unplugged adapter, a hung-up
// pseudo-terminal, a port that is not open, or a port whose cancellation token is set) is
// told apart from silence, because waiting on it again would end at once every time.
enum class InputWait { Arrived, TimedOut, LineLost };

// One open port. Closing the port is the destructor's job when Close was not called.
// Every call but WaitEvent, SetEventMask and InputQueued comes from the owner's thread;
// those three may also come from the line-event watcher.
class CommPort {
 public:
  virtual ~CommPort() = default;

  virtual bool SetupQueues(std::int32_t rxSize, std::int32_t txSize) = 0;
  virtual LineState GetState() = 0;
  virtual bool SetState(const LineState& state) = 0;
  virtual CommTimeouts GetTimeouts() = 0;
  virtual bool SetTimeouts(const CommTimeouts& timeouts) = 0;
  // Setting a mask ends a WaitEvent in progress on another thread; with the mask 0 every
  // later WaitEvent ends at once, reporting no event.
  virtual bool SetEventMask(std::uint32_t mask) = 0;
  virtual bool Purge(std::uint32_t flags) = 0;
  // Received bytes waiting to be read; clears the driver's error state. -1 when it cannot tell.
  virtual std::int32_t InputQueued() = 0;
  virtual bool Escape(EscapeCode code) = 0;
  // Blocks until an event of the mask occurs or the mask is changed; false when it failed.
  virtual bool WaitEvent(std::uint32_t& occurred) = 0;
  // Both move bytes until the span is done or the time-out passes, and return how many moved.
  // Nothing touches the span after they return.
  virtual std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;
  virtual std::size_t Write(std::span<const std::uint8_t> buffer,
                            std::chrono::milliseconds timeout) = 0;
  virtual InputWait WaitForInput(std::chrono::milliseconds timeout) = 0;
  virtual bool Close() = 0;
  // The system's reason for the last call that failed (errno; GetLastError on Windows).
  virtual int LastError() const = 0;
};

class CommPortSystem {
 public:
  virtual ~CommPortSystem() = default;
  // Opens the port exclusively; nullptr with `error` set to the system's reason when it cannot
  // (errno; GetLastError on Windows).
  virtual std::unique_ptr<CommPort> Open(const std::string& portname, int& error) = 0;
};

class CancellationToken;

// The ports of the system the program runs on: terminal devices on Linux, the comm API on
// Windows. A Linux port puts back at Close the terminal settings it found at Open.
std::shared_ptr<CommPortSystem> NativeCommPortSystem();
// The same, with ports that stop moving bytes once `cancellation` is set: every transfer and
// wait then ends at once, a transfer short and a wait for input as LineLost. The token must
// outlive the ports.
std::shared_ptr<CommPortSystem> NativeCommPortSystem(const CancellationToken& cancellation);

}  // namespace romwriter
