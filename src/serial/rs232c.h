#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "serial/comm_port.h"
#include "serial/line_event_dispatcher.h"
#include "serial/rsflowset.h"

namespace romwriter {

class tcommthread;

// One COM port: its line settings as properties, Open and Close, byte transfers bounded by
// time-outs, DTR and RTS, and line events raised on the thread that created it.
class Trs232c {
 public:
  using TNotifyEvent = std::function<void(Trs232c& sender)>;

  // onCreate is raised at the end of the constructor when given; a handler attached later
  // never is. Line events travel through `lineEvents`; without one, through a LineEventQueue
  // that the owner drains with LineEvents().Drain().
  explicit Trs232c(std::shared_ptr<CommPortSystem> system = NativeCommPortSystem(),
                   TNotifyEvent onCreate = {},
                   std::unique_ptr<LineEventDispatcher> lineEvents = nullptr);
  ~Trs232c();
  Trs232c(const Trs232c&) = delete;
  Trs232c& operator=(const Trs232c&) = delete;

  std::int32_t charbit = 8;
  std::string stopbit = "1";
  std::int32_t bps = 9600;
  std::string portname = "COM1";
  std::int32_t rxbuffsize = 1024;
  std::int32_t txbuffsize = 1024;
  std::int32_t readinterval = 0;
  std::int32_t txtimeout = 30000;  // milliseconds
  std::int32_t rxtimeout = 30000;  // milliseconds
  std::string paritymode = "無し";
  std::int32_t flowflag = 1;
  std::int32_t packetsize = 0;
  bool debug = false;
  std::int32_t XonLim = 0;
  std::int32_t XoffLim = 0;
  std::uint8_t XonChar = 0x11;
  std::uint8_t XoffChar = 0x13;
  std::uint8_t ErrorChar = 0;
  std::uint8_t EofChar = 0;
  std::uint8_t EvtChar = 0;

  rsflowset flow() const;
  void setFlow(rsflowset value);

  TNotifyEvent OnBREAK;
  TNotifyEvent OnCTS;
  TNotifyEvent OnDSR;
  TNotifyEvent OnERR;
  TNotifyEvent OnRING;
  TNotifyEvent OnRLSD;
  TNotifyEvent OnRXCHAR;
  TNotifyEvent OnRXFLAG;
  TNotifyEvent OnTXEMPTY;
  TNotifyEvent OnCreate;
  TNotifyEvent OnOpen;
  TNotifyEvent OnClose;
  TNotifyEvent OnPACKET;

  bool Open();
  // False when the port was not open; otherwise whether releasing the port succeeded.
  bool Close();
  bool IsOpen() const { return opened; }
  // The system's reason (errno) for the last failed step of Open; 0 when Open last succeeded.
  int LastOpenError() const { return lastopenerror; }

  bool ReadBlock(std::span<std::uint8_t> buffer);
  bool WriteBlock(std::span<const std::uint8_t> buffer);
  bool ReadByte(std::uint8_t& value);
  bool WriteByte(std::uint8_t value);
  // Received bytes waiting to be read; -1 when the port is not open (or cannot tell).
  std::int32_t InQueue();
  bool SetRTS(bool on);
  bool SetDTR(bool on);
  // Blocks until a received byte is waiting, `timeout` passes or the line is lost; LineLost
  // at once when not open.
  InputWait WaitForInput(std::chrono::milliseconds timeout);

  // Where the watcher posts the line events, to be drained on the creating thread.
  LineEventDispatcher& LineEvents() { return *wndhandle; }

 private:
  friend class tcommthread;

  bool FailOpen(const char* text, bool releasePort);
  void StopWatcher();
  bool ReleasePort();
  LineState BuildLineState(LineState dcb) const;
  CommTimeouts BuildTimeouts(CommTimeouts timeouts) const;
  std::uint32_t AttachedLineEvents() const;
  void CheckEvents();
  void WndProc(const Rs232cMessage& message);

  std::shared_ptr<CommPortSystem> system;
  std::unique_ptr<CommPort> porthandle;
  LineState dcb;
  CommTimeouts timeouts;
  std::uint32_t eventmask = 0;
  // Which line-event handlers were attached at Open, as RSM bits: the watcher reads this
  // rather than the handlers themselves, which the owner may change on its own thread.
  std::uint32_t attachedatopen = 0;
  std::unique_ptr<tcommthread> commthread;
  bool opened = false;
  bool threadused = false;
  std::unique_ptr<LineEventDispatcher> wndhandle;
  std::uint8_t bytecell = 0;
  int lastopenerror = 0;
};

// Application-wide hooks. Both print to standard error until replaced, and neither the window
// nor the command-line tool replaces them. The message hook shows why Open failed when `debug`
// is true.
void SetRs232cMessageHook(std::function<void(const std::string& text)> hook);
// Receives an exception thrown by a line-event handler; dispatch goes on afterwards.
void SetRs232cExceptionHook(std::function<void(Trs232c& sender, std::exception_ptr error)> hook);

}  // namespace romwriter
