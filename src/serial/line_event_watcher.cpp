/*
 * Runs a thread looping on the port's WaitEvent, calling the owner's CheckEvents after each
 * successful wait until stopped.
 */
#include "serial/line_event_watcher.h"

#include "serial/comm_port.h"
#include "serial/rs232c.h"

namespace romwriter {

tcommthread::tcommthread(Trs232c& owner, CommPort& porthandle)
    : owner(owner), porthandle(porthandle) {}

tcommthread::~tcommthread() {
  if (!thread.joinable()) return;
  Terminate();
  // Mask 0 ends the wait in progress, so the join returns.
  porthandle.SetEventMask(0);
  WaitFor();
}

void tcommthread::Resume() {
  if (!thread.joinable()) thread = std::thread([this] { Execute(); });
}

void tcommthread::WaitFor() {
  if (thread.joinable()) thread.join();
}

void tcommthread::Execute() {
  while (!Terminated()) {
    if (porthandle.WaitEvent(occurred)) owner.CheckEvents();
  }
}

}  // namespace romwriter
