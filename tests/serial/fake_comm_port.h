/*
 * Provides a CommPortSystem and CommPort for tests, with no device behind them. All ports opened
 * from one system share a FakeLine through a shared_ptr, and every field of it is read or written
 * under its mutex. Each call a port gets is logged to calls. A call whose step name is in failing
 * reports failure. Open refuses while a port is held: a successful Open sets portHeld, and Close
 * or the port's destruction clears it. WaitEvent blocks until Report queues an event or
 * SetEventMask changes the mask, so a test thread can release a waiting port.
 */
#pragma once

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "serial/comm_port.h"

namespace romwriter::testing {

// What the fake ports of one FakeCommPortSystem share: the calls they got, the steps told to
// fail, the driver's own settings and the line events still to report.
struct FakeLine {
  // This mutex guards every field below. changed wakes WaitEvent when an event is reported or the
  // mask changes.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> calls;
  // Step also checks the names "Purge", "Escape" and "WaitForInput".
  std::set<std::string> failing;  // "Open", "SetupQueues", "SetState", "SetTimeouts", "Close"
  // LastError returns this value, and Open hands it out when it refuses.
  int error = EACCES;
  // GetState and GetTimeouts return the driver values. The applied values hold the last Set call
  // that succeeded; a failing Set leaves them unchanged.
  LineState driverState;
  CommTimeouts driverTimeouts;
  LineState appliedState;
  CommTimeouts appliedTimeouts;
  std::int32_t queued = 0;
  // Events are taken first in, first out, one per WaitEvent.
  std::deque<std::uint32_t> events;
  std::uint32_t mask = 0;
  // Counts SetEventMask calls. A waiter compares this count with the one it started with to tell
  // that the mask changed.
  unsigned maskChanges = 0;
  // Counts only waits that got past the zero-mask check. A test can poll this to know a waiter is
  // blocked before it calls Report.
  unsigned waitsStarted = 0;
  bool portHeld = false;

  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
  void ClearCalls() {
    std::lock_guard lock(mutex);
    calls.clear();
  }
  void Fail(const std::string& step) {
    std::lock_guard lock(mutex);
    failing.insert(step);
  }
  void Report(std::uint32_t occurred) {
    std::lock_guard lock(mutex);
    events.push_back(occurred);
    changed.notify_all();
  }
  void SetQueued(std::int32_t count) {
    std::lock_guard lock(mutex);
    queued = count;
  }
  unsigned WaitsStarted() {
    std::lock_guard lock(mutex);
    return waitsStarted;
  }
  bool Held() {
    std::lock_guard lock(mutex);
    return portHeld;
  }
};

class FakeCommPort final : public CommPort {
 public:
  explicit FakeCommPort(std::shared_ptr<FakeLine> line) : line_(std::move(line)) {}
  // Clears the hold, so a later Open succeeds even when Close was never called.
  ~FakeCommPort() override {
    std::lock_guard lock(line_->mutex);
    line_->portHeld = false;
  }

  // The log entry carries the arguments, but failing is matched against the bare step name.
  bool SetupQueues(std::int32_t rxSize, std::int32_t txSize) override {
    return Step("SetupQueues(" + std::to_string(rxSize) + "," + std::to_string(txSize) + ")",
                "SetupQueues");
  }
  LineState GetState() override {
    Record("GetState");
    std::lock_guard lock(line_->mutex);
    return line_->driverState;
  }
  bool SetState(const LineState& state) override {
    if (!Step("SetState", "SetState")) return false;
    std::lock_guard lock(line_->mutex);
    line_->appliedState = state;
    return true;
  }
  CommTimeouts GetTimeouts() override {
    Record("GetTimeouts");
    std::lock_guard lock(line_->mutex);
    return line_->driverTimeouts;
  }
  bool SetTimeouts(const CommTimeouts& timeouts) override {
    if (!Step("SetTimeouts", "SetTimeouts")) return false;
    std::lock_guard lock(line_->mutex);
    line_->appliedTimeouts = timeouts;
    return true;
  }
  // This never fails. Any blocked WaitEvent wakes up and returns true with occurred set to 0.
  bool SetEventMask(std::uint32_t mask) override {
    Record("SetEventMask(" + Hex(mask) + ")");
    std::lock_guard lock(line_->mutex);
    line_->mask = mask;
    ++line_->maskChanges;
    line_->changed.notify_all();
    return true;
  }
  bool Purge(std::uint32_t flags) override { return Step("Purge(" + Hex(flags) + ")", "Purge"); }
  std::int32_t InputQueued() override {
    Record("InputQueued");
    std::lock_guard lock(line_->mutex);
    return line_->queued;
  }
  bool Escape(EscapeCode code) override {
    return Step("Escape(" + std::to_string(static_cast<int>(code)) + ")", "Escape");
  }
  // A zero mask returns false at once. A mask change takes priority over queued events and leaves
  // them queued. Bits outside the mask are dropped: an event of 0x5 with mask 0x1 gives 0x1, and
  // one of 0x4 gives 0 even though it is used up.
  bool WaitEvent(std::uint32_t& occurred) override {
    std::unique_lock lock(line_->mutex);
    occurred = 0;
    if (line_->mask == 0) return false;
    ++line_->waitsStarted;
    const unsigned maskChanges = line_->maskChanges;
    line_->changed.wait(
        lock, [&] { return !line_->events.empty() || line_->maskChanges != maskChanges; });
    if (line_->maskChanges != maskChanges) return true;
    occurred = line_->events.front() & line_->mask;
    line_->events.pop_front();
    return true;
  }
  // Read always returns 0 bytes and Write always reports the whole buffer written; neither uses
  // its time-out.
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds) override {
    Record("Read(" + std::to_string(buffer.size()) + ")");
    return 0;
  }
  std::size_t Write(std::span<const std::uint8_t> buffer, std::chrono::milliseconds) override {
    Record("Write(" + std::to_string(buffer.size()) + ")");
    return buffer.size();
  }
  InputWait WaitForInput(std::chrono::milliseconds) override {
    return Step("WaitForInput", "WaitForInput") ? InputWait::Arrived : InputWait::LineLost;
  }
  // The hold is cleared even when Close is told to fail.
  bool Close() override {
    const bool closed = Step("Close", "Close");
    std::lock_guard lock(line_->mutex);
    line_->portHeld = false;
    return closed;
  }
  int LastError() const override { return line_->error; }

 private:
  static std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
  }
  void Record(const std::string& call) {
    std::lock_guard lock(line_->mutex);
    line_->calls.push_back(call);
  }
  // The call is logged before the failure check, so failed steps still appear in calls.
  bool Step(const std::string& call, const std::string& step) {
    std::lock_guard lock(line_->mutex);
    line_->calls.push_back(call);
    return line_->failing.count(step) == 0;
  }

  std::shared_ptr<FakeLine> line_;
};

class FakeCommPortSystem final : public CommPortSystem {
 public:
  // The attempt is logged first, then refused when "Open" is failing or a port is already held. A
  // refusal sets error and returns nullptr.
  std::unique_ptr<CommPort> Open(const std::string& portname, int& error) override {
    std::lock_guard lock(line->mutex);
    line->calls.push_back("Open(" + portname + ")");
    if (line->failing.count("Open") != 0 || line->portHeld) {
      error = line->error;
      return nullptr;
    }
    line->portHeld = true;
    return std::make_unique<FakeCommPort>(line);
  }

  // This is public so a test can set it up before Open and inspect it afterwards. Every port this
  // system opens shares it.
  std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>();
};

}  // namespace romwriter::testing
