#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace romwriter {

class CommPort;
class Trs232c;

// The line-event watcher: waits on the port for the events the owner selected and has the
// owner post them. It exists from an Open with a line-event handler until the matching Close.
class tcommthread {
 public:
  // Created suspended: nothing runs until Resume.
  tcommthread(Trs232c& owner, CommPort& porthandle);
  // Stops a watcher that is still running, so that no thread outlives its port.
  ~tcommthread();
  tcommthread(const tcommthread&) = delete;
  tcommthread& operator=(const tcommthread&) = delete;

  void Resume();
  // Sets the stop request; the wait in progress ends when the port's event mask is cleared.
  void Terminate() { terminated.store(true); }
  bool Terminated() const { return terminated.load(); }
  // Returns once Execute has returned.
  void WaitFor();

  Trs232c& owner;
  CommPort& porthandle;
  // The event bits of the last wait; the watcher's own.
  std::uint32_t occurred = 0;

 private:
  void Execute();

  std::atomic<bool> terminated{false};
  std::thread thread;
};

}  // namespace romwriter
