// The comm port on Windows: the communications API the component's interface was shaped
// after, with the port opened for overlapped I/O so that every transfer has a time limit of
// its own.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/cancellation_token.h"
#include "platform/win32_unique_handle.h"
#include "serial/comm_port.h"
#include "serial/deadline.h"
#include "serial/port_name.h"
#include "serial/read_ahead_buffer.h"

namespace romwriter {
namespace {

// The DCB keeps its flags as bit fields in the 32-bit word after BaudRate; LineState carries
// that word whole.
constexpr std::size_t kDcbFlagsOffset = offsetof(DCB, BaudRate) + sizeof(DWORD);
static_assert(kDcbFlagsOffset + sizeof(DWORD) == offsetof(DCB, wReserved));

// The most bytes one read takes from the driver ahead of what it was asked for.
constexpr std::size_t kReadAheadLimit = 4096;

// The most written bytes held back before they go to the driver together.
constexpr std::size_t kWriteBehindLimit = 64;

// How often WaitForInput looks at the receive queue: the driver has no event for it that
// would not take the line-event mask away from the watcher.
constexpr std::chrono::milliseconds kInputPollStep{1};

DWORD WaitMilliseconds(std::chrono::milliseconds timeout) {
  constexpr auto kLongest = std::chrono::milliseconds(std::numeric_limits<DWORD>::max() - 1);
  return static_cast<DWORD>(std::clamp(timeout, std::chrono::milliseconds(0), kLongest).count());
}

UniqueHandle ManualResetEvent() {
  return UniqueHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
}

LineState LineStateFromDcb(const DCB& dcb) {
  LineState state;
  state.BaudRate = dcb.BaudRate;
  std::memcpy(&state.Flags, reinterpret_cast<const char*>(&dcb) + kDcbFlagsOffset,
              sizeof state.Flags);
  state.XonLim = dcb.XonLim;
  state.XoffLim = dcb.XoffLim;
  state.ByteSize = dcb.ByteSize;
  state.Parity = dcb.Parity;
  state.StopBits = dcb.StopBits;
  state.XonChar = static_cast<std::uint8_t>(dcb.XonChar);
  state.XoffChar = static_cast<std::uint8_t>(dcb.XoffChar);
  state.ErrorChar = static_cast<std::uint8_t>(dcb.ErrorChar);
  state.EofChar = static_cast<std::uint8_t>(dcb.EofChar);
  state.EvtChar = static_cast<std::uint8_t>(dcb.EvtChar);
  return state;
}

void ApplyLineState(const LineState& state, DCB& dcb) {
  dcb.BaudRate = state.BaudRate;
  std::memcpy(reinterpret_cast<char*>(&dcb) + kDcbFlagsOffset, &state.Flags, sizeof state.Flags);
  dcb.XonLim = state.XonLim;
  dcb.XoffLim = state.XoffLim;
  dcb.ByteSize = state.ByteSize;
  dcb.Parity = state.Parity;
  dcb.StopBits = state.StopBits;
  dcb.XonChar = static_cast<char>(state.XonChar);
  dcb.XoffChar = static_cast<char>(state.XoffChar);
  dcb.ErrorChar = static_cast<char>(state.ErrorChar);
  dcb.EofChar = static_cast<char>(state.EofChar);
  dcb.EvtChar = static_cast<char>(state.EvtChar);
}

class Win32CommPort final : public CommPort {
 public:
  Win32CommPort(UniqueHandle port, UniqueHandle readEvent, UniqueHandle writeEvent,
                UniqueHandle waitEvent, const CancellationToken* cancellation)
      : port_(std::move(port)),
        readEvent_(std::move(readEvent)),
        writeEvent_(std::move(writeEvent)),
        waitEvent_(std::move(waitEvent)),
        cancellation_(cancellation) {}
  ~Win32CommPort() override { Close(); }

  bool SetupQueues(std::int32_t rxSize, std::int32_t txSize) override {
    SendHeldBytes();
    return SetupComm(port_.get(), static_cast<DWORD>(rxSize), static_cast<DWORD>(txSize)) ||
           Fail(false);
  }

  LineState GetState() override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port_.get(), &dcb)) Fail(false);
    return LineStateFromDcb(dcb);
  }

  bool SetState(const LineState& state) override {
    SendHeldBytes();
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(port_.get(), &dcb);
    ApplyLineState(state, dcb);
    return SetCommState(port_.get(), &dcb) || Fail(false);
  }

  CommTimeouts GetTimeouts() override {
    COMMTIMEOUTS record{};
    if (!GetCommTimeouts(port_.get(), &record)) Fail(false);
    return {record.ReadIntervalTimeout, record.ReadTotalTimeoutMultiplier,
            record.ReadTotalTimeoutConstant, record.WriteTotalTimeoutMultiplier,
            record.WriteTotalTimeoutConstant};
  }

  bool SetTimeouts(const CommTimeouts& timeouts) override {
    SendHeldBytes();
    COMMTIMEOUTS record{timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                        timeouts.ReadTotalTimeoutConstant, timeouts.WriteTotalTimeoutMultiplier,
                        timeouts.WriteTotalTimeoutConstant};
    return SetCommTimeouts(port_.get(), &record) || Fail(false);
  }

  bool SetEventMask(std::uint32_t mask) override {
    return SetCommMask(port_.get(), mask) || Fail(false);
  }

  bool Purge(std::uint32_t flags) override {
    SendHeldBytes();
    if ((flags & PURGE_RXCLEAR) != 0) readAhead_.Clear();
    return PurgeComm(port_.get(), flags) || Fail(false);
  }

  std::int32_t InputQueued() override {
    SendHeldBytes();
    const std::optional<DWORD> queued = DriverQueued();
    if (!queued) return -1;
    return static_cast<std::int32_t>(std::min<std::size_t>(
        *queued + readAhead_.Size(), std::numeric_limits<std::int32_t>::max()));
  }

  bool Escape(EscapeCode code) override {
    SendHeldBytes();
    return EscapeCommFunction(port_.get(), static_cast<DWORD>(code)) || Fail(false);
  }

  // Only the watcher waits here, so the wait's record and event are its own. A mask of 0
  // makes the driver refuse the wait at once, which ends the watcher's pass.
  bool WaitEvent(std::uint32_t& occurred) override {
    OVERLAPPED overlapped{};
    overlapped.hEvent = waitEvent_.get();
    ResetEvent(waitEvent_.get());
    DWORD events = 0;
    if (!WaitCommEvent(port_.get(), &events, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) return Fail(false);
      DWORD unused = 0;
      if (!GetOverlappedResult(port_.get(), &overlapped, &unused, TRUE)) return Fail(false);
    }
    occurred = events;
    return true;
  }

  // A read the driver can serve at once takes everything the driver holds, and the next reads
  // are served from that: one request a byte costs a trip into the system for every byte (and
  // several round trips to the wine server under Wine).
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    if (Cancelled()) return 0;
    SendHeldBytes();
    const std::size_t kept = readAhead_.Take(buffer);
    const std::span<std::uint8_t> rest = buffer.subspan(kept);
    if (rest.empty()) return kept;
    const std::optional<DWORD> queued = DriverQueued();
    if (!queued || *queued < rest.size() || rest.size() >= kReadAheadLimit) {
      return kept + ReadRequest(rest, timeout);
    }
    std::array<std::uint8_t, kReadAheadLimit> chunk;
    const std::size_t got =
        ReadRequest(std::span(chunk).first(std::min<std::size_t>(*queued, chunk.size())), timeout);
    const std::size_t used = std::min(got, rest.size());
    std::copy_n(chunk.begin(), used, rest.begin());
    readAhead_.Append(std::span(chunk).subspan(used, got - used));
    return kept + used;
  }

  // Small writes are held back and go to the driver together once they fill kWriteBehindLimit,
  // or before anything else is done with the port (a read, a wait for input, a purge, a line
  // change, the close), so that a reply is never awaited for bytes still held here. Like the
  // driver's own transmit queue, a held byte counts as written; a failure to send it shows at
  // the write that sends it. One request a byte would cost a trip into the system for every
  // byte, and several round trips to the wine server under Wine.
  std::size_t Write(std::span<const std::uint8_t> buffer,
                    std::chrono::milliseconds timeout) override {
    if (Cancelled()) return 0;
    const std::lock_guard hold(heldLock_);
    if (held_.size() + buffer.size() > kWriteBehindLimit) {
      if (!SendHeld()) return 0;
      if (buffer.size() > kWriteBehindLimit) return WriteRequest(buffer, timeout);
    }
    held_.insert(held_.end(), buffer.begin(), buffer.end());
    heldTimeout_ = timeout;
    return buffer.size();
  }

  InputWait WaitForInput(std::chrono::milliseconds timeout) override {
    const Deadline deadline(timeout);
    for (;;) {
      // A cancelled port ends every wait at once, so waiting again would be no different.
      if (Cancelled()) return InputWait::LineLost;
      const std::int32_t queued = InputQueued();
      // A port that can no longer tell (an adapter pulled out) will never deliver.
      if (queued < 0) return InputWait::LineLost;
      if (queued > 0) return InputWait::Arrived;
      if (deadline.Expired()) return InputWait::TimedOut;
      WaitCancellation(std::min(kInputPollStep, deadline.Remaining()));
    }
  }

  bool Close() override {
    if (!port_) return false;
    SendHeldBytes();
    return port_.Close() || Fail(false);
  }

  int LastError() const override { return lastError_.load(); }

 private:
  // One overlapped request and one bounded wait. A request still pending at the end of the
  // wait is cancelled and waited for, so that nothing touches the caller's bytes afterwards.
  // ReadFile and WriteFile reset the event themselves as the request starts; resetting it
  // beforehand would cost every byte one more trip into the system.
  template <typename Start>
  std::size_t Transfer(const UniqueHandle& event, std::chrono::milliseconds timeout, Start start) {
    if (Cancelled()) return 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    DWORD count = 0;
    if (start(overlapped, count)) return count;
    if (GetLastError() != ERROR_IO_PENDING) return Fail(std::size_t{0});
    const std::array<HANDLE, 2> ends{event.get(), CancellationEvent()};
    const DWORD endCount = ends[1] != nullptr ? 2 : 1;
    if (WaitForMultipleObjects(endCount, ends.data(), FALSE, WaitMilliseconds(timeout)) !=
        WAIT_OBJECT_0) {
      CancelIoEx(port_.get(), &overlapped);
      GetOverlappedResult(port_.get(), &overlapped, &count, TRUE);
      return count;
    }
    if (!GetOverlappedResult(port_.get(), &overlapped, &count, FALSE)) Fail(false);
    return count;
  }

  std::size_t WriteRequest(std::span<const std::uint8_t> buffer,
                           std::chrono::milliseconds timeout) {
    return Transfer(writeEvent_, timeout, [&](OVERLAPPED& overlapped, DWORD& count) {
      return WriteFile(port_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                       &overlapped);
    });
  }

  // Whether every held byte went; those that did not are dropped, as a write given up on must
  // not go on trickling out later. heldLock_ must be held.
  bool SendHeld() {
    if (held_.empty()) return true;
    const bool sent = WriteRequest(held_, heldTimeout_) == held_.size();
    held_.clear();
    return sent;
  }

  void SendHeldBytes() {
    const std::lock_guard hold(heldLock_);
    SendHeld();
  }

  std::size_t ReadRequest(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
    return Transfer(readEvent_, timeout, [&](OVERLAPPED& overlapped, DWORD& count) {
      return ReadFile(port_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                      &overlapped);
    });
  }

  // Bytes the driver has received and not yet handed over; nothing when it cannot tell.
  std::optional<DWORD> DriverQueued() {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port_.get(), &errors, &status)) return Fail(std::optional<DWORD>());
    return status.cbInQue;
  }

  bool Cancelled() const { return cancellation_ != nullptr && cancellation_->IsCancelled(); }
  HANDLE CancellationEvent() const {
    return cancellation_ != nullptr ? cancellation_->Event() : nullptr;
  }

  // Sleeps for `pause`, or less once the port is cancelled.
  void WaitCancellation(std::chrono::milliseconds pause) const {
    if (HANDLE cancelled = CancellationEvent()) {
      WaitForSingleObject(cancelled, WaitMilliseconds(pause));
    } else {
      Sleep(WaitMilliseconds(pause));
    }
  }

  template <typename T>
  T Fail(T result) {
    lastError_ = static_cast<int>(GetLastError());
    return result;
  }

  UniqueHandle port_;
  UniqueHandle readEvent_;
  UniqueHandle writeEvent_;
  UniqueHandle waitEvent_;
  const CancellationToken* cancellation_;
  ReadAheadBuffer readAhead_;
  // Written bytes not yet given to the driver, and the time limit their write was given.
  // InputQueued sends them from the watcher's thread too.
  std::mutex heldLock_;
  std::vector<std::uint8_t> held_;
  std::chrono::milliseconds heldTimeout_{0};
  // InputQueued also runs on the watcher's thread.
  std::atomic<int> lastError_{0};
};

class Win32System final : public CommPortSystem {
 public:
  explicit Win32System(const CancellationToken* cancellation) : cancellation_(cancellation) {}

  std::unique_ptr<CommPort> Open(const std::string& portname, int& error) override {
    UniqueHandle port(CreateFileA(DevicePath(portname).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
    UniqueHandle readEvent = port ? ManualResetEvent() : UniqueHandle();
    UniqueHandle writeEvent = readEvent ? ManualResetEvent() : UniqueHandle();
    UniqueHandle waitEvent = writeEvent ? ManualResetEvent() : UniqueHandle();
    if (!waitEvent) {
      error = static_cast<int>(GetLastError());
      return nullptr;
    }
    error = 0;
    return std::make_unique<Win32CommPort>(std::move(port), std::move(readEvent),
                                           std::move(writeEvent), std::move(waitEvent),
                                           cancellation_);
  }

 private:
  const CancellationToken* cancellation_;
};

}  // namespace

std::shared_ptr<CommPortSystem> NativeCommPortSystem() {
  static const auto system = std::make_shared<Win32System>(nullptr);
  return system;
}

std::shared_ptr<CommPortSystem> NativeCommPortSystem(const CancellationToken& cancellation) {
  return std::make_shared<Win32System>(&cancellation);
}

}  // namespace romwriter
