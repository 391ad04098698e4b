/*
 * Implements Trs232c over an abstract CommPort. Open applies queues, line state and time-outs
 * built from the public properties on top of the port's current settings, and starts a tcommthread
 * only when some line-event handler is attached. CheckEvents posts one message per occurred,
 * attached event to the dispatcher, whose callback runs WndProc to map the message back to its
 * handler through kLineEvents. Close purges, stops the watcher, raises OnClose and releases the
 * port; the destructor calls Close.
 */
#include "serial/rs232c.h"

#include <array>
#include <utility>

#include "platform/translation.h"
#include "serial/line_event_queue.h"
#include "serial/line_event_watcher.h"
#include "serial/line_words.h"
#include "serial/rs232c_hooks.h"
#include "serial/rs232c_messages.h"

namespace romwriter {
namespace {

// At Open everything in both directions is discarded; before closing only pending transfers are
// aborted.
constexpr std::uint32_t kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr std::uint32_t kPurgePending = PURGE_TXABORT | PURGE_RXABORT;

// The line events with their event bit and message, in the order CheckEvents tests them;
// the two character events come from one bit.
struct LineEvent {
  // A member pointer lets one table serve Open, AttachedLineEvents, CheckEvents and WndProc.
  Trs232c::TNotifyEvent Trs232c::*handler;
  std::uint32_t bit;
  int message;
};

// OnPACKET and OnRXCHAR share EV_RXCHAR, so one received-character event can post two messages.
constexpr std::array<LineEvent, 10> kLineEvents{{
    {&Trs232c::OnBREAK, EV_BREAK, RSM_BREAK},
    {&Trs232c::OnCTS, EV_CTS, RSM_CTS},
    {&Trs232c::OnDSR, EV_DSR, RSM_DSR},
    {&Trs232c::OnERR, EV_ERR, RSM_ERR},
    {&Trs232c::OnRING, EV_RING, RSM_RING},
    {&Trs232c::OnRLSD, EV_RLSD, RSM_RLSD},
    {&Trs232c::OnPACKET, EV_RXCHAR, RSM_PACKET},
    {&Trs232c::OnRXCHAR, EV_RXCHAR, RSM_RXCHAR},
    {&Trs232c::OnRXFLAG, EV_RXFLAG, RSM_RXFLAG},
    {&Trs232c::OnTXEMPTY, EV_TXEMPTY, RSM_TXEMPTY},
}};

const LineEvent* FindLineEvent(int message) {
  for (const LineEvent& event : kLineEvents) {
    if (event.message == message) return &event;
  }
  return nullptr;
}

// Negative time-outs stand for the huge unsigned waits Win32 makes of them.
std::chrono::milliseconds Milliseconds(std::int32_t timeout) {
  // For example -1 becomes 4294967295 ms.
  return std::chrono::milliseconds(static_cast<std::uint32_t>(timeout));
}

// Unattached handlers are empty and skipped.
void Raise(const Trs232c::TNotifyEvent& handler, Trs232c& sender) {
  if (handler) handler(sender);
}

}  // namespace

Trs232c::Trs232c(std::shared_ptr<CommPortSystem> system, TNotifyEvent onCreate,
                 std::unique_ptr<LineEventDispatcher> lineEvents)
    : OnCreate(std::move(onCreate)),
      system(std::move(system)),
      wndhandle(lineEvents ? std::move(lineEvents) : std::make_unique<LineEventQueue>()) {
  // A handler's exception stops neither the dispatch of later messages nor the watcher.
  wndhandle->Connect([this](const Rs232cMessage& message) {
    try {
      WndProc(message);
    } catch (...) {
      ReportRs232cException(*this, std::current_exception());
    }
  });
  Raise(OnCreate, *this);
}

Trs232c::~Trs232c() {
  // An OnClose handler's exception must not escape a destructor.
  try {
    Close();
  } catch (...) {
    ReportRs232cException(*this, std::current_exception());
  }
}

rsflowset Trs232c::flow() const {
  return rsflowset::FromBits(static_cast<std::uint32_t>(flowflag));
}

void Trs232c::setFlow(rsflowset value) { flowflag = value.bits(); }

bool Trs232c::Open() {
  // A second Open fails without touching the port or lastopenerror.
  if (opened) return false;
  int error = 0;
  porthandle = system->Open(portname, error);
  if (!porthandle) {
    // Only this failure takes its error from the open call; later steps ask the port through
    // FailOpen.
    lastopenerror = error;
    return FailOpen("回線オープンエラー", false);
  }
  if (!porthandle->SetupQueues(rxbuffsize, txbuffsize)) {
    return FailOpen("バッファサイズ設定エラー", true);
  }
  dcb = BuildLineState(porthandle->GetState());
  if (!porthandle->SetState(dcb)) return FailOpen("通信条件設定エラー", true);
  timeouts = BuildTimeouts(porthandle->GetTimeouts());
  if (!porthandle->SetTimeouts(timeouts)) return FailOpen("タイムアウト時間設定エラー", true);

  // Handlers are captured here: one attached after Open posts nothing until the next Open.
  attachedatopen = AttachedLineEvents();
  eventmask = 0;
  for (const LineEvent& event : kLineEvents) {
    // OnPACKET alone sets EV_RXCHAR, just as OnRXCHAR does.
    if ((attachedatopen & MessageBit(event.message)) != 0) eventmask |= event.bit;
  }
  porthandle->SetEventMask(eventmask);
  // Bytes queued before this point are discarded before the watcher starts.
  porthandle->Purge(kPurgeAll);
  threadused = eventmask != 0;
  if (threadused) {
    commthread = std::make_unique<tcommthread>(*this, *porthandle);
    commthread->Resume();
  }
  opened = true;
  lastopenerror = 0;
  Raise(OnOpen, *this);
  return true;
}

bool Trs232c::FailOpen(const char* text, bool releasePort) {
  // The port's error is read before the purge and close calls that follow.
  if (releasePort) lastopenerror = porthandle->LastError();
  if (debug) ShowRs232cMessage(Translate(text));
  if (releasePort) {
    porthandle->Purge(kPurgePending);
    ReleasePort();
  }
  return false;
}

LineState Trs232c::BuildLineState(LineState state) const {
  state.BaudRate = static_cast<std::uint32_t>(bps);
  // An unrecognised stop-bit or parity word leaves the port's current value.
  if (const auto stopBits = StopBitsForWord(stopbit)) state.StopBits = *stopBits;
  if (const auto parity = ParityForWord(paritymode)) state.Parity = *parity;
  // Only the low byte of charbit is used.
  state.ByteSize = static_cast<std::uint8_t>(charbit & 0xFF);
  state.Flags = static_cast<std::uint32_t>(flowflag);
  // Zero means keep the port's value, so these properties cannot set a limit or character to 0.
  if (XonLim != 0) state.XonLim = static_cast<std::uint16_t>(XonLim);
  if (XoffLim != 0) state.XoffLim = static_cast<std::uint16_t>(XoffLim);
  for (const auto& [property, field] :
       {std::pair{XonChar, &LineState::XonChar}, std::pair{XoffChar, &LineState::XoffChar},
        std::pair{ErrorChar, &LineState::ErrorChar}, std::pair{EofChar, &LineState::EofChar},
        std::pair{EvtChar, &LineState::EvtChar}}) {
    if (property != 0) state.*field = property;
  }
  return state;
}

CommTimeouts Trs232c::BuildTimeouts(CommTimeouts record) const {
  // With the multipliers zeroed, each total time-out is a fixed constant whatever the length.
  record.ReadIntervalTimeout = static_cast<std::uint32_t>(readinterval);
  record.ReadTotalTimeoutMultiplier = 0;
  record.ReadTotalTimeoutConstant = static_cast<std::uint32_t>(rxtimeout);
  record.WriteTotalTimeoutMultiplier = 0;
  record.WriteTotalTimeoutConstant = static_cast<std::uint32_t>(txtimeout);
  return record;
}

std::uint32_t Trs232c::AttachedLineEvents() const {
  std::uint32_t attached = 0;
  for (const LineEvent& event : kLineEvents) {
    if (this->*event.handler) attached |= MessageBit(event.message);
  }
  return attached;
}

bool Trs232c::Close() {
  if (!opened) return false;
  porthandle->Purge(kPurgePending);
  StopWatcher();
  // The port is released whatever the OnClose handler does.
  try {
    Raise(OnClose, *this);
  } catch (...) {
    ReleasePort();
    throw;
  }
  return ReleasePort();
}

void Trs232c::StopWatcher() {
  if (!threadused) return;
  // Terminate comes first, so when clearing the mask ends the thread's pending wait it finds it
  // must stop and WaitFor can join it.
  commthread->Terminate();
  porthandle->SetEventMask(0);
  commthread->WaitFor();
  commthread.reset();
}

bool Trs232c::ReleasePort() {
  // Cleared first, so the object reads as closed even when the port fails to close.
  opened = false;
  const bool released = porthandle->Close();
  porthandle.reset();
  return released;
}

bool Trs232c::ReadBlock(std::span<std::uint8_t> buffer) {
  if (!opened) return false;
  // True only when every requested byte arrived; a read cut short by rxtimeout gives false.
  return porthandle->Read(buffer, Milliseconds(rxtimeout)) == buffer.size();
}

bool Trs232c::WriteBlock(std::span<const std::uint8_t> buffer) {
  if (!opened) return false;
  return porthandle->Write(buffer, Milliseconds(txtimeout)) == buffer.size();
}

bool Trs232c::ReadByte(std::uint8_t& value) {
  // bytecell serves as the one-byte buffer for both single-byte calls.
  if (!ReadBlock(std::span(&bytecell, 1))) return false;
  value = bytecell;
  return true;
}

bool Trs232c::WriteByte(std::uint8_t value) {
  bytecell = value;
  return WriteBlock(std::span(&bytecell, 1));
}

std::int32_t Trs232c::InQueue() {
  if (!opened) return -1;
  return porthandle->InputQueued();
}

bool Trs232c::SetRTS(bool on) {
  return opened && porthandle->Escape(on ? EscapeCode::SETRTS : EscapeCode::CLRRTS);
}

bool Trs232c::SetDTR(bool on) {
  return opened && porthandle->Escape(on ? EscapeCode::SETDTR : EscapeCode::CLRDTR);
}

InputWait Trs232c::WaitForInput(std::chrono::milliseconds timeout) {
  return opened ? porthandle->WaitForInput(timeout) : InputWait::LineLost;
}

void Trs232c::CheckEvents() {
  // Read once, so every message of one wake-up comes from the same bits.
  const std::uint32_t occurred = commthread->occurred;
  for (const LineEvent& event : kLineEvents) {
    if ((occurred & event.bit) == 0 || (attachedatopen & MessageBit(event.message)) == 0) {
      continue;
    }
    // Only RSM_PACKET carries the queued count, taken at posting time for WndProc to compare with
    // packetsize.
    const std::int32_t rxcount = event.message == RSM_PACKET ? porthandle->InputQueued() : 0;
    wndhandle->Post(Rs232cMessage{.number = event.message, .rxcount = rxcount});
  }
}

void Trs232c::WndProc(const Rs232cMessage& message) {
  // Unknown message numbers are ignored.
  const LineEvent* event = FindLineEvent(message.number);
  if (event == nullptr) return;
  // With packetsize 16, a message carrying 10 queued bytes raises nothing and one carrying 20
  // raises OnPACKET; packetsize 0 never raises it.
  if (event->message == RSM_PACKET && (packetsize == 0 || message.rxcount < packetsize)) return;
  Raise(this->*event->handler, *this);
}

}  // namespace romwriter
