#include "writer/writer_operations.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "protocol/command_header.h"
#include "serial/deadline.h"
#include "serial/open_failure_reason.h"

namespace romwriter {
namespace {

// Short enough for the user's side to stay live while a programming run waits for the writer.
constexpr std::chrono::milliseconds kStatusWaitSlice{50};

constexpr std::string_view kReceiveErrorText = "受信エラー";
constexpr std::string_view kWriteErrorText = "書き込みエラー";
constexpr std::string_view kTransferErrorText = "転送エラー";
constexpr std::initializer_list<ProgressBarId> kBothBars{ProgressBarId::Transfer,
                                                         ProgressBarId::Programming};

// Clears the user's controls for the length of one operation, so that nothing the user does
// meanwhile (a second operation, a page turn, a ROM type change) can cut into it.
class PageControlLock {
 public:
  explicit PageControlLock(OperatorPanel& panel) : panel_(panel) {
    panel_.SetPageControlEnabled(false);
  }
  ~PageControlLock() { panel_.SetPageControlEnabled(true); }
  PageControlLock(const PageControlLock&) = delete;
  PageControlLock& operator=(const PageControlLock&) = delete;

 private:
  OperatorPanel& panel_;
};

// Closes the port on every way out of an operation, once the operation has tried to open it.
class PortSession {
 public:
  explicit PortSession(WriterOperations& operations) : operations_(operations) {}
  ~PortSession() { operations_.ClosePort(); }
  PortSession(const PortSession&) = delete;
  PortSession& operator=(const PortSession&) = delete;

 private:
  WriterOperations& operations_;
};

std::string OpenFailureBoxText(int error, const std::string& portName) {
  std::string text = "通信回線が開けません。";
  if (error == 0) return text;
  return text + '\n' + OpenFailureReason(error, portName);
}

std::string ChecksumMismatchText(std::uint16_t writerSum, std::int32_t pcSum) {
  std::array<char, 64> numbers{};
  std::snprintf(numbers.data(), numbers.size(), "=0x%4.4X,PC側=9x%4.4X", unsigned{writerSum},
                static_cast<unsigned>(pcSum));
  return std::string("チェックサムが一致しません。") + "\r\r" + "TEVO-ROMライター側" +
         numbers.data();
}

bool IsZeroWord(const std::array<std::uint8_t, 2>& word) { return word[0] == 0 && word[1] == 0; }

}  // namespace

WriterOperations::WriterOperations(OperatorPanel& panel, WriterTimeouts timeouts,
                                   std::unique_ptr<LineEventDispatcher> lineEvents)
    : rs232c1(NativeCommPortSystem(), {}, std::move(lineEvents)),
      panel_(panel),
      timeouts_(timeouts) {
  rs232c1.bps = 9600;
  rs232c1.charbit = 8;
  rs232c1.stopbit = "1";
  rs232c1.paritymode = "無し";
  rs232c1.flowflag = 1;
  rs232c1.rxbuffsize = 1024;
  rs232c1.txbuffsize = 1024;
  rs232c1.readinterval = 0;
  rs232c1.rxtimeout = static_cast<std::int32_t>(timeouts.line.count());
  rs232c1.txtimeout = static_cast<std::int32_t>(timeouts.line.count());
  rs232c1.debug = false;
  rs232c1.packetsize = 0;
  rs232c1.XonLim = 0;
  rs232c1.XoffLim = 0;
  rs232c1.XonChar = 0x11;
  rs232c1.XoffChar = 0x13;
  rs232c1.ErrorChar = 0;
  rs232c1.EofChar = 0;
  rs232c1.EvtChar = 0;
  rs232c1.OnOpen = [this](Trs232c& sender) { rs232c1Open(sender); };
  rs232c1.OnClose = [this](Trs232c& sender) { rs232c1Close(sender); };
}

// ---- The link ----

bool WriterOperations::OpenPort() {
  rs232c1.portname = panel_.PortName();
  if (rs232c1.Open()) return true;
  panel_.ShowStatus("通信回線が開けません");
  panel_.Beep();
  panel_.ShowMessage(OpenFailureBoxText(rs232c1.LastOpenError(), rs232c1.portname));
  rs232c1.Close();
  return false;
}

void WriterOperations::ClosePort() { rs232c1.Close(); }

bool WriterOperations::SendCommand(int op) {
  // One byte beyond the answer stays zero, so the answer reads as text up to its first zero.
  std::array<std::uint8_t, 31> idBuffer{};
  const std::string& query = identification.query();
  std::copy(query.begin(), query.end(), idBuffer.begin());
  rs232c1.WriteBlock(std::span(idBuffer).first(kIdQueryLength));
  panel_.ShowStatusAtOnce("応答待ち");
  rs232c1.ReadBlock(std::span(idBuffer).first(kIdAnswerLength));
  idBuffer[kIdAnswerLength] = 0;
  const std::string_view answer(reinterpret_cast<const char*>(idBuffer.data()));
  if (answer != identification.answer()) {
    panel_.Beep();
    panel_.ShowStatus("接続失敗");
    panel_.ShowMessage("ＴＥＶＯ－ＲＯＭライターとの接続に失敗しました。");
    return false;
  }
  panel_.ShowStatusAtOnce("接続完了");
  const CommandHeader header =
      BuildCommandHeader(op, panel_.RomTypeText(), panel_.StartAddress(), panel_.EndAddress());
  for (std::uint8_t byte : header) rs232c1.WriteByte(byte);
  return true;
}

void WriterOperations::rs232c1Open(Trs232c& sender) {
  sender.SetDTR(true);
  sender.SetRTS(true);
}

void WriterOperations::rs232c1Close(Trs232c& sender) {
  sender.SetDTR(false);
  sender.SetRTS(false);
}

// The caller holds a PortSession, which closes the port again however the connection ends.
OperationOutcome WriterOperations::Connect(int op) {
  if (!OpenPort()) return OperationOutcome::PortNotOpened;
  if (!SendCommand(op)) return OperationOutcome::WriterNotIdentified;
  return OperationOutcome::Done;
}

// ---- The replies ----

WriterOperations::ChecksumReply WriterOperations::QueryChecksumReply() {
  std::array<std::uint8_t, 11> reply{};
  if (!SendCommand(OpChecksum)) return {0, false};
  const bool received = rs232c1.ReadBlock(std::span(reply).first(2));
  return {static_cast<std::uint16_t>(reply[0] << 8 | reply[1]), received};
}

std::uint16_t WriterOperations::QueryChecksum() { return QueryChecksumReply().value; }

OperationOutcome WriterOperations::CompareChecksum(std::int32_t runningSum,
                                                   std::string_view successText) {
  const ChecksumReply writer = QueryChecksumReply();
  // A reply that never came says nothing about the data, whatever the sum happens to be.
  if (writer.received && writer.value == static_cast<std::uint16_t>(runningSum)) {
    panel_.ShowStatus(successText);
    return OperationOutcome::Done;
  }
  panel_.ShowStatus("チェックサム不一致");
  panel_.Beep();
  panel_.ShowMessage(ChecksumMismatchText(writer.value, runningSum));
  return OperationOutcome::Failed;
}

OperationOutcome WriterOperations::RunBlankCheck() {
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpBlankCheck); link != OperationOutcome::Done) return link;
  std::array<std::uint8_t, 2> word{};
  const bool received = rs232c1.ReadBlock(word);
  if (!received) return FailRun(kReceiveErrorText, {});
  return IsZeroWord(word) ? OperationOutcome::Done : OperationOutcome::Failed;
}

WriterOperations::WriteStatus WriterOperations::PollWriteStatus() {
  while (rs232c1.InQueue() != 0) {
    panel_.ProcessMessages();
    std::uint8_t status = 0;
    if (!rs232c1.ReadByte(status)) {
      panel_.ShowStatus(kReceiveErrorText);
      return WriteStatus::WriteError;
    }
    if (status == static_cast<std::uint8_t>(WriteStatus::WriteError)) {
      panel_.ShowStatus(kWriteErrorText);
      return WriteStatus::WriteError;
    }
    if (status == static_cast<std::uint8_t>(WriteStatus::Done)) return WriteStatus::Done;
    WriteProgress += 16;
    panel_.SetProgress(ProgressBarId::Programming, WriteProgress);
  }
  return WriteStatus::Pending;
}

WriterOperations::StatusWait WriterOperations::AwaitWriteStatus() {
  const Deadline deadline(timeouts_.writeStatus);
  while (true) {
    panel_.ProcessMessages();
    // A port closed under the wait is for the next poll to report.
    if (!rs232c1.IsOpen()) return StatusWait::Arrived;
    if (deadline.Expired()) return StatusWait::Silent;
    switch (rs232c1.WaitForInput(std::min(deadline.Remaining(), kStatusWaitSlice))) {
      case InputWait::Arrived:
        return StatusWait::Arrived;
      case InputWait::LineLost:
        return StatusWait::LineLost;
      case InputWait::TimedOut:
        break;
    }
  }
}

OperationOutcome WriterOperations::EndStatusWait(StatusWait why) {
  // A lost line ends the run as a status byte that cannot be read does.
  if (why == StatusWait::LineLost) {
    panel_.ShowStatus(kReceiveErrorText);
    HideBothBars();
  } else {
    HideBothBars();
    panel_.ShowStatus("書き込みタイムアウト");
    panel_.Beep();
  }
  ClosePort();
  return OperationOutcome::Failed;
}

// ---- Progress and range ----

void WriterOperations::SetUpProgress(ProgressBarId bar, std::int32_t start, std::int32_t end) {
  const std::int64_t count = std::int64_t{end} - start + 1;
  const std::int64_t max =
      std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max());
  panel_.SetUpProgress(bar, static_cast<std::int32_t>(max));
}

void WriterOperations::HideBothBars() {
  panel_.HideProgress(ProgressBarId::Transfer);
  panel_.HideProgress(ProgressBarId::Programming);
}

OperationOutcome WriterOperations::FailRun(std::string_view status,
                                           std::initializer_list<ProgressBarId> shownBars) {
  for (ProgressBarId bar : shownBars) panel_.HideProgress(bar);
  if (!status.empty()) panel_.ShowStatus(status);
  return OperationOutcome::Failed;
}

bool WriterOperations::CheckImageRange(std::int32_t start, std::int32_t end) {
  const bool inside = end < start || (start >= 0 && end < static_cast<std::int32_t>(kImageBufSize));
  if (inside) return true;
  panel_.ShowStatus("アドレス範囲エラー");
  panel_.Beep();
  panel_.ShowMessage("アドレス範囲がバッファの外にあります。");
  return false;
}

// ---- Programming ----

OperationOutcome WriterOperations::BlankPreCheck() {
  const OperationOutcome blank = RunBlankCheck();
  if (blank == OperationOutcome::Done) return blank;
  if (panel_.AskYesNo("ＲＯＭが未消去状態ですが、強行しますか？")) return OperationOutcome::Done;
  // Declining after a link failure still tells the caller the writer was not reachable.
  return blank == OperationOutcome::Failed ? OperationOutcome::Declined : blank;
}

OperationOutcome WriterOperations::ProgramRom() {
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  WriteProgress = 0;
  if (!CheckImageRange(start, end)) return OperationOutcome::Failed;
  if (OperationOutcome pre = BlankPreCheck(); pre != OperationOutcome::Done) return pre;
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpTransferAndProgram); link != OperationOutcome::Done) {
    return link;
  }
  panel_.ShowStatusAtOnce("データ転送＋ＲＯＭ書き込み中");
  SetUpProgress(ProgressBarId::Transfer, start, end);
  SetUpProgress(ProgressBarId::Programming, start, end);
  std::int32_t runningSum = 0;
  WriteStatus poll = WriteStatus::Pending;
  const ImageBuffer& image = panel_.ImageBuf();
  for (std::int32_t address = start; address <= end; ++address) {
    panel_.SetProgress(ProgressBarId::Transfer, address - start);
    const std::uint8_t byte = image[static_cast<std::size_t>(address)];
    if (!rs232c1.WriteByte(byte)) return FailRun(kTransferErrorText, kBothBars);
    runningSum += byte;
    poll = PollWriteStatus();
    if (poll == WriteStatus::WriteError) return FailRun(kWriteErrorText, kBothBars);
    if (poll == WriteStatus::Done) break;  // the writer finished early
  }
  panel_.ShowStatusAtOnce("ＲＯＭ書き込み中");
  while (WriteProgress != end && poll != WriteStatus::Done) {
    poll = PollWriteStatus();
    // The status line keeps what the poll showed.
    if (poll == WriteStatus::WriteError) return FailRun({}, kBothBars);
    if (poll == WriteStatus::Pending && WriteProgress != end) {
      if (StatusWait wait = AwaitWriteStatus(); wait != StatusWait::Arrived) {
        return EndStatusWait(wait);
      }
    }
  }
  panel_.ShowStatusAtOnce("書き込み終了");
  HideBothBars();
  return CompareChecksum(runningSum, "ROM書き込み完了");
}

OperationOutcome WriterOperations::ProgramFromFile() {
  PageControlLock lock(panel_);
  if (!panel_.LoadImageFile()) return OperationOutcome::ImageNotLoaded;
  return ProgramRom();
}

OperationOutcome WriterOperations::ProgramFromBuffer() {
  PageControlLock lock(panel_);
  return ProgramRom();
}

OperationOutcome WriterOperations::ProgramFromWriterMemory() {
  PageControlLock lock(panel_);
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  WriteProgress = 0;
  if (OperationOutcome pre = BlankPreCheck(); pre != OperationOutcome::Done) return pre;
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpProgramFromWriter); link != OperationOutcome::Done) {
    return link;
  }
  panel_.ShowStatusAtOnce("ＲＯＭ書き込み中");
  SetUpProgress(ProgressBarId::Programming, start, end);
  while (true) {
    panel_.ProcessMessages();
    const WriteStatus poll = PollWriteStatus();
    if (poll == WriteStatus::Pending) {
      if (StatusWait wait = AwaitWriteStatus(); wait != StatusWait::Arrived) {
        return EndStatusWait(wait);
      }
      continue;
    }
    if (poll == WriteStatus::WriteError)
      return FailRun(kWriteErrorText, {ProgressBarId::Programming});
    panel_.HideProgress(ProgressBarId::Programming);
    panel_.ShowStatus("書き込み完了");
    return OperationOutcome::Done;
  }
}

// ---- Upload and download ----

OperationOutcome WriterOperations::UploadFile() {
  PageControlLock lock(panel_);
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  if (!panel_.LoadImageFile()) return OperationOutcome::ImageNotLoaded;
  if (!CheckImageRange(start, end)) return OperationOutcome::Failed;
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpTransferToWriter); link != OperationOutcome::Done) {
    return link;
  }
  panel_.ShowStatusAtOnce("データ転送中");
  SetUpProgress(ProgressBarId::Transfer, start, end);
  std::int32_t runningSum = 0;
  const ImageBuffer& image = panel_.ImageBuf();
  for (std::int32_t address = start; address <= end; ++address) {
    panel_.ProcessMessages();
    panel_.SetProgress(ProgressBarId::Transfer, address - start);
    const std::uint8_t byte = image[static_cast<std::size_t>(address)];
    if (!rs232c1.WriteByte(byte)) return FailRun(kTransferErrorText, {ProgressBarId::Transfer});
    runningSum += byte;
  }
  panel_.ShowStatusAtOnce("転送終了");
  panel_.HideProgress(ProgressBarId::Transfer);
  return CompareChecksum(runningSum, "転送完了");
}

OperationOutcome WriterOperations::ReadChipToBuffer() {
  PageControlLock lock(panel_);
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  if (!CheckImageRange(start, end)) return OperationOutcome::Failed;
  // The previous image stays until a writer has answered and is about to send the new one.
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpReadToPc); link != OperationOutcome::Done) return link;
  ImageBuffer& image = panel_.ImageBuf();
  image.fill(0x00);
  panel_.ShowStatusAtOnce("データ受信中");
  SetUpProgress(ProgressBarId::Transfer, start, end);
  std::int32_t runningSum = 0;
  for (std::int32_t address = start; address <= end; ++address) {
    panel_.ProcessMessages();
    panel_.SetProgress(ProgressBarId::Transfer, address - start);
    std::uint8_t& byte = image[static_cast<std::size_t>(address)];
    if (!rs232c1.ReadByte(byte)) return FailRun("データ受信エラー", {ProgressBarId::Transfer});
    runningSum += byte;
  }
  panel_.ShowStatusAtOnce("受信終了");
  panel_.HideProgress(ProgressBarId::Transfer);
  return CompareChecksum(runningSum, "受信完了");
}

// ---- In-writer checks ----

OperationOutcome WriterOperations::RunInWriterCheck(int op, const ResultTexts& texts) {
  PageControlLock lock(panel_);
  const PortSession session(*this);
  if (OperationOutcome link = Connect(op); link != OperationOutcome::Done) return link;
  std::array<std::uint8_t, 2> word{};
  if (!rs232c1.ReadBlock(word)) return FailRun(kReceiveErrorText, {});
  const bool success = IsZeroWord(word);
  panel_.ShowStatus(success ? texts.successStatus : texts.failureStatus);
  panel_.Beep();
  panel_.ShowMessage(success ? texts.successBox : texts.failureBox);
  return success ? OperationOutcome::Done : OperationOutcome::Failed;
}

OperationOutcome WriterOperations::ReadChipIntoWriter() {
  return RunInWriterCheck(OpReadIntoWriter,
                          {"読み取り完了", "ROMの内容をライター内に読み出しました。",
                           "読み取りエラーです", "ROMの内容を読み出せませんでした。"});
}

OperationOutcome WriterOperations::CompareChipWithWriter() {
  return RunInWriterCheck(
      OpCompare, {"内容一致", "ROMの内容とライターのデータは一致しています。", "内容不一致",
                  "ROMの内容とライターのデータに違いがあります。"});
}

OperationOutcome WriterOperations::BlankCheck() {
  PageControlLock lock(panel_);
  const OperationOutcome blank = RunBlankCheck();
  const bool erased = blank == OperationOutcome::Done;
  panel_.ShowStatus(erased ? "ＲＯＭは消去済みです" : "ＲＯＭは未消去状態です");
  panel_.Beep();
  panel_.ShowMessage(erased ? "このROMは消去されています。" : "このROMは消去されていません。");
  return blank;
}

void WriterOperations::AnnounceRomType() {
  PageControlLock lock(panel_);
  panel_.ApplyRomType();
  const PortSession session(*this);
  OpenPort();
  QueryChecksum();  // the writer learns the new type from the query; the value is not needed
}

}  // namespace romwriter
