#include "writer/writer_operations.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <numeric>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "image/rom_type.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "protocol/command_header.h"
#include "serial/deadline.h"
#include "serial/open_failure_reason.h"
#include "writer/chip_findings.h"
#include "writer/chip_reads.h"
#include "writer/chip_verify.h"
#include "writer/load_range_check.h"
#include "writer/operation_guards.h"
#include "writer/overprogram_check.h"
#include "writer/range_checksum.h"

namespace romwriter {
namespace {

// Short enough for the user's side to stay live while an operation waits for the writer.
constexpr std::chrono::milliseconds kStatusWaitSlice{50};

constexpr char kReceiveErrorText[] = "受信エラー";
constexpr char kWriteErrorText[] = "書き込みエラー";
constexpr char kTransferErrorText[] = "転送エラー";
constexpr std::initializer_list<ProgressBarId> kBothBars{ProgressBarId::Transfer,
                                                         ProgressBarId::Programming};

// Nothing answering is most often a writer switched off, a loose cable or another port.
constexpr char kNoAnswerHint[] =
    "ライターから応答がありません。ライターの電源とケーブルを確かめ、"
    "「ポート確認」（romwriter-cli ports）で正しいポートか確かめてください。";

std::string OpenFailureBoxText(int error, const std::string& portName) {
  std::string text = Translate("通信回線が開けません。");
  if (error == 0) return text;
  return text + '\n' + OpenFailureReason(error, portName);
}

// "0x1234": at least four digits, as the writer's and the PC's sums are compared.
std::string HexWord(std::uint32_t value) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "0x%4.4X", value);
  return text.data();
}

std::string ChecksumMismatchText(std::uint16_t writerSum, std::int32_t pcSum) {
  return FillIn(Translate("チェックサムが一致しません。\r\rTEVO-ROMライター側=%1,PC側=%2"),
                {HexWord(writerSum), HexWord(static_cast<std::uint32_t>(pcSum))});
}

bool IsZeroWord(const std::array<std::uint8_t, 2>& word) { return word[0] == 0 && word[1] == 0; }

// The image's bytes from `address` on that go to the port in one write, none past `end`.
std::span<const std::uint8_t> WriteStep(const ImageBuffer& image, std::int32_t address,
                                        std::int32_t end) {
  return std::span(image).subspan(static_cast<std::size_t>(address),
                                  static_cast<std::size_t>(std::min(kBytesPerWrite, end - address + 1)));
}

std::int32_t Sum(std::span<const std::uint8_t> bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), std::int32_t{0});
}

}  // namespace

WriterOperations::WriterOperations(OperatorPanel& panel, WriterTimeouts timeouts,
                                   std::unique_ptr<LineEventDispatcher> lineEvents,
                                   std::shared_ptr<CommPortSystem> ports)
    : rs232c1(std::move(ports), {}, std::move(lineEvents)),
      panel_(panel),
      timeouts_(timeouts),
      lastReadBack_(std::make_unique<ChipVerification>()),
      lastFindings_(std::make_unique<ChipFindings>()) {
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

// The findings and the read-back are complete types here.
WriterOperations::~WriterOperations() = default;

// ---- The link ----

bool WriterOperations::OpenPort() {
  rs232c1.portname = panel_.PortName();
  if (rs232c1.Open()) return true;
  panel_.ShowStatus(Translate("通信回線が開けません"));
  panel_.Beep();
  panel_.ShowMessage(OpenFailureBoxText(rs232c1.LastOpenError(), rs232c1.portname));
  rs232c1.Close();
  return false;
}

void WriterOperations::ClosePort() { rs232c1.Close(); }

WriterOperations::IdentificationReply WriterOperations::ExchangeIdentification() {
  // One byte beyond the answer stays zero, so the answer reads as text up to its first zero.
  std::array<std::uint8_t, 31> idBuffer{};
  const std::string& query = identification.query();
  std::copy(query.begin(), query.end(), idBuffer.begin());
  rs232c1.WriteBlock(std::span(idBuffer).first(kIdQueryLength));
  panel_.ShowStatusAtOnce(Translate("応答待ち"));
  const std::size_t received = ReadReplyBytes(std::span(idBuffer).first(kIdAnswerLength));
  idBuffer[kIdAnswerLength] = 0;
  const auto* text = reinterpret_cast<const char*>(idBuffer.data());
  return {std::string(text), std::string(text, received)};
}

bool WriterOperations::SendCommand(int op) {
  if (const IdentificationReply reply = ExchangeIdentification();
      reply.text != identification.answer()) {
    panel_.Beep();
    panel_.ShowStatus(Translate("接続失敗"));
    std::string text = Translate("ＴＥＶＯ－ＲＯＭライターとの接続に失敗しました。");
    if (reply.received.empty()) text += '\n' + std::string(Translate(kNoAnswerHint));
    panel_.ShowMessage(text);
    return false;
  }
  panel_.ShowStatusAtOnce(Translate("接続完了"));
  SendHeader(op);
  return true;
}

void WriterOperations::SendHeader(int op) {
  WriteHeader(
      BuildCommandHeader(op, panel_.RomTypeText(), panel_.StartAddress(), panel_.EndAddress()));
}

void WriterOperations::WriteHeader(const CommandHeader& header) {
  for (std::uint8_t byte : header) rs232c1.WriteByte(byte);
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
  if (!SendCommand(OpChecksum)) return {0, false, false};
  const bool received = ReadReply(std::span(reply).first(2));
  return {static_cast<std::uint16_t>(reply[0] << 8 | reply[1]), true, received};
}

OperationOutcome WriterOperations::CompareChecksum(std::int32_t runningSum,
                                                   std::string_view successText) {
  const ChecksumReply writer = QueryChecksumReply();
  // A reply that never came says nothing about the data: no match, and no numbers to show.
  if (!writer.identified) return OperationOutcome::WriterNotIdentified;
  if (!writer.received) {
    panel_.ShowStatus(Translate(kReceiveErrorText));
    panel_.Beep();
    panel_.ShowMessage(Translate("ライターからチェックサムを受信できませんでした。"));
    return OperationOutcome::Failed;
  }
  if (writer.value == static_cast<std::uint16_t>(runningSum)) {
    panel_.ShowStatus(successText);
    panel_.ShowWriterChecksum(writer.value);
    return OperationOutcome::Done;
  }
  panel_.ShowStatus(Translate("チェックサム不一致"));
  panel_.Beep();
  panel_.ShowMessage(ChecksumMismatchText(writer.value, runningSum));
  return OperationOutcome::Failed;
}

WriterOperations::BlankCheckReply WriterOperations::RunBlankCheck() {
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpBlankCheck); link != OperationOutcome::Done) {
    return {link, false};
  }
  std::array<std::uint8_t, 2> word{};
  if (!ReadReply(word)) return {FailRun(Translate(kReceiveErrorText), {}), false};
  return {OperationOutcome::Done, IsZeroWord(word)};
}

WriterOperations::WriteStatus WriterOperations::PollWriteStatus() {
  while (rs232c1.InQueue() != 0) {
    panel_.ProcessMessages();
    std::uint8_t status = 0;
    if (!rs232c1.ReadByte(status)) {
      panel_.ShowStatus(Translate(kReceiveErrorText));
      return WriteStatus::WriteError;
    }
    if (status == static_cast<std::uint8_t>(WriteStatus::WriteError)) {
      panel_.ShowStatus(Translate(kWriteErrorText));
      return WriteStatus::WriteError;
    }
    if (status == static_cast<std::uint8_t>(WriteStatus::Done)) return WriteStatus::Done;
    // A writer out of step, or one that streams progress without end, would otherwise hold
    // this loop for good.
    if (progressBytes_ >= progressBytesAllowed_ || (completionDue_ && completionDue_->Expired())) {
      panel_.ShowStatus(Translate(kReceiveErrorText));
      return WriteStatus::WriteError;
    }
    CountProgressByte();
  }
  return WriteStatus::Pending;
}

void WriterOperations::CountProgressByte() {
  ++progressBytes_;
  if (progressBytes_ == progressBytesAllowed_ - kSurplusProgressAllowance) {
    completionDue_.emplace(timeouts_.writeStatus);
  }
  WriteProgress += 16;
  ShowWriteProgress();
}

void WriterOperations::ShowWriteProgress() {
  panel_.SetProgress(ProgressBarId::Programming, std::min(WriteProgress, programmable_));
}

WriterOperations::StatusWait WriterOperations::AwaitWriteStatus() {
  return AwaitInput(completionDue_.value_or(Deadline(timeouts_.writeStatus)));
}

bool WriterOperations::ReadReply(std::span<std::uint8_t> reply) {
  return ReadReplyBytes(reply) == reply.size();
}

std::size_t WriterOperations::ReadReplyBytes(std::span<std::uint8_t> reply) {
  const Deadline deadline(timeouts_.line);
  std::size_t received = 0;
  while (received < reply.size()) {
    const std::int32_t queued = rs232c1.InQueue();
    if (queued > 0) {
      const std::size_t count = std::min(static_cast<std::size_t>(queued), reply.size() - received);
      if (!rs232c1.ReadBlock(reply.subspan(received, count))) return received;
      received += count;
    } else if (queued < 0 || AwaitInput(deadline) != StatusWait::Arrived) {
      return received;
    }
  }
  return received;
}

WriterOperations::StatusWait WriterOperations::AwaitInput(const Deadline& deadline) {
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
    panel_.ShowStatus(Translate(kReceiveErrorText));
    HideBothBars();
  } else {
    HideBothBars();
    panel_.ShowStatus(Translate("書き込みタイムアウト"));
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

// Each byte's progress is set before it moves; once the last has moved, the bar is full, and not
// left at one byte short while the writer programs.
void WriterOperations::EndTransferProgress(std::int32_t start, std::int32_t end) {
  panel_.SetProgress(ProgressBarId::Transfer, end - start + 1);
}

void WriterOperations::StartWriteProgress(std::int32_t start, std::int32_t end) {
  const std::int64_t count = std::max<std::int64_t>(std::int64_t{end} - start + 1, 0);
  WriteProgress = 0;
  progressBytes_ = 0;
  progressBytesAllowed_ = count + kSurplusProgressAllowance;
  programmable_ = static_cast<std::int32_t>(count);
  completionDue_.reset();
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

bool WriterOperations::CanStart() {
  // A text that names no type would go out as command byte 0, which no writer understands.
  if (!FindRomType(panel_.RomTypeText())) {
    panel_.ShowStatus(Translate("ROMタイプエラー"));
    panel_.Beep();
    panel_.ShowMessage(
        Translate("ROMタイプは 27256、27128、2764、2864 のいずれかを選んでください。"));
    return false;
  }
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  // An inverted range would go out as a wrapped count of some 65,000 bytes.
  const std::string_view refusal = start > end
                                       ? Translate("先頭アドレスが終了アドレスを超えています。")
                                   : start < 0 || end >= static_cast<std::int32_t>(kImageBufSize)
                                       ? Translate("アドレス範囲がバッファの外にあります。")
                                       : "";
  if (refusal.empty()) return true;
  panel_.ShowStatus(Translate("アドレス範囲エラー"));
  panel_.Beep();
  panel_.ShowMessage(refusal);
  return false;
}

OperationOutcome WriterOperations::LoadImageToSend() {
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  // A second load is the one with the offset that the panel took after a file missed the range.
  for (int load = 0; load < 2; ++load) {
    LoadDiagnostics diagnostics;
    LoadSummary summary;
    if (!panel_.LoadImageFile(diagnostics, summary)) return OperationOutcome::ImageNotLoaded;
    if (diagnostics.BadLines() != 0 && !panel_.SendDespiteBadLines(diagnostics)) {
      return OperationOutcome::Declined;
    }
    const std::int64_t chipBytes = RomCapacity(panel_.RomTypeText());
    switch (FitOf(summary, start, end)) {
      case RangeFit::Inside:
        return OperationOutcome::Done;
      case RangeFit::Partly:
        return panel_.SendDespiteBytesOutside(BytesOutsideRangeText(summary, start, end) +
                                              RawOverrunText(summary, start, end))
                   ? OperationOutcome::Done
                   : OperationOutcome::Declined;
      case RangeFit::Missed:
        if (load == 0 &&
            panel_.LoadAgainWithOffset(RangeMissedText(summary, start, end, chipBytes),
                                       OffsetForMissedRange(summary, start, end, chipBytes))) {
          continue;
        }
        return OperationOutcome::Declined;
    }
  }
  return OperationOutcome::Declined;
}

// ---- Programming ----

WriterOperations::PreCheck WriterOperations::BlankPreCheck(PreCheckImage image) {
  // A link failure says nothing about the chip: the run ends on the failure's own report.
  const BlankCheckReply reply = RunBlankCheck();
  if (reply.link != OperationOutcome::Done) return {reply.link};
  if (image == PreCheckImage::Buffer && beforeProgramming) {
    // A run asked to stop takes no serial number.
    if (StopRequested()) return {OperationOutcome::Cancelled};
    if (OperationOutcome ready = beforeProgramming(); ready != OperationOutcome::Done) {
      return {ready};
    }
  }
  if (reply.blank) return {OperationOutcome::Done};
  if (image == PreCheckImage::Buffer && NeedsOverprogramCheck(panel_.RomTypeText())) {
    return OverprogramPreCheck();
  }
  if (panel_.AskYesNo(Translate("ＲＯＭが未消去状態ですが、強行しますか？"), DefaultAnswer::No)) {
    return {OperationOutcome::Done};
  }
  return {OperationOutcome::Declined};
}

bool WriterOperations::StopRequested() const {
  return stopRequest != nullptr && stopRequest->load();
}

OperationOutcome WriterOperations::ProgramRom() {
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  *lastFindings_ = {};
  StartWriteProgress(start, end);
  if (StopRequested()) return OperationOutcome::Cancelled;
  const PreCheck pre = BlankPreCheck(PreCheckImage::Buffer);
  if (pre.outcome != OperationOutcome::Done) {
    // A question about the chip asked after the stop is answered No by the stop itself.
    return pre.outcome == OperationOutcome::Declined && StopRequested()
               ? OperationOutcome::Cancelled
               : pre.outcome;
  }
  if (pre.chipHoldsImage) {
    panel_.ShowStatus(Translate("書き込み不要（ROMは既にこのデータです）"));
    return OperationOutcome::Done;
  }
  if (StopRequested()) return OperationOutcome::Cancelled;
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpTransferAndProgram); link != OperationOutcome::Done) {
    return link;
  }
  panel_.ShowStatusAtOnce(Translate("データ転送＋ＲＯＭ書き込み中"));
  SetUpProgress(ProgressBarId::Transfer, start, end);
  SetUpProgress(ProgressBarId::Programming, start, end);
  std::int32_t runningSum = 0;
  WriteStatus poll = WriteStatus::Pending;
  const ImageBuffer& image = panel_.ImageBuf();
  programmable_ = 0;
  for (std::int32_t address = start; address <= end; address += kBytesPerWrite) {
    panel_.SetProgress(ProgressBarId::Transfer, address - start);
    const std::span<const std::uint8_t> step = WriteStep(image, address, end);
    if (!rs232c1.WriteBlock(step)) return FailRun(Translate(kTransferErrorText), kBothBars);
    runningSum += Sum(step);
    programmable_ += static_cast<std::int32_t>(step.size());
    poll = PollWriteStatus();
    if (poll == WriteStatus::WriteError) return FailRun(Translate(kWriteErrorText), kBothBars);
    if (poll == WriteStatus::Done) break;  // the writer finished early
  }
  EndTransferProgress(start, end);
  panel_.ShowStatusAtOnce(Translate("ＲＯＭ書き込み中"));
  // Only the writer's last status byte ends the run: progress that has reached the range's
  // count still leaves bytes being programmed, and a completion byte that came later would be
  // read as the start of the checksum query's identification answer.
  while (poll != WriteStatus::Done) {
    poll = PollWriteStatus();
    // The status line keeps what the poll showed.
    if (poll == WriteStatus::WriteError) return FailRun({}, kBothBars);
    if (poll == WriteStatus::Pending) {
      if (StatusWait wait = AwaitWriteStatus(); wait != StatusWait::Arrived) {
        return EndStatusWait(wait);
      }
    }
  }
  panel_.ShowStatusAtOnce(Translate("書き込み終了"));
  HideBothBars();
  return CompareChecksum(runningSum, Translate("ROM書き込み完了"));
}

OperationOutcome WriterOperations::ProgramFromFile() {
  PageControlLock lock(panel_);
  if (!CanStart()) return OperationOutcome::Failed;
  if (OperationOutcome load = LoadImageToSend(); load != OperationOutcome::Done) return load;
  return ReadBackIfAsked(ProgramRom());
}

OperationOutcome WriterOperations::ProgramFromBuffer() {
  PageControlLock lock(panel_);
  if (!CanStart()) return OperationOutcome::Failed;
  return ReadBackIfAsked(ProgramRom());
}

// The writer's status and checksum speak for what it received into its memory; only the chip
// read back shows a cell that did not take its value.
OperationOutcome WriterOperations::ReadBackIfAsked(OperationOutcome programmed) {
  if (programmed != OperationOutcome::Done || !verifyAfterProgramming) return programmed;
  // Programmed, but not known to be right: not done.
  if (StopRequested()) return OperationOutcome::Cancelled;
  *lastReadBack_ = CompareChipWithBuffer();
  return lastReadBack_->outcome;
}

OperationOutcome WriterOperations::ProgramFromWriterMemory() {
  PageControlLock lock(panel_);
  if (!CanStart()) return OperationOutcome::Failed;
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  StartWriteProgress(start, end);
  if (OperationOutcome pre = BlankPreCheck(PreCheckImage::WriterMemory).outcome;
      pre != OperationOutcome::Done) {
    return pre;
  }
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpProgramFromWriter); link != OperationOutcome::Done) {
    return link;
  }
  panel_.ShowStatusAtOnce(Translate("ＲＯＭ書き込み中"));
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
      return FailRun(Translate(kWriteErrorText), {ProgressBarId::Programming});
    panel_.HideProgress(ProgressBarId::Programming);
    panel_.ShowStatus(Translate("書き込み完了"));
    return OperationOutcome::Done;
  }
}

// ---- Upload and download ----

OperationOutcome WriterOperations::UploadFile() {
  PageControlLock lock(panel_);
  if (!CanStart()) return OperationOutcome::Failed;
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  if (OperationOutcome load = LoadImageToSend(); load != OperationOutcome::Done) return load;
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpTransferToWriter); link != OperationOutcome::Done) {
    return link;
  }
  panel_.ShowStatusAtOnce(Translate("データ転送中"));
  SetUpProgress(ProgressBarId::Transfer, start, end);
  std::int32_t runningSum = 0;
  const ImageBuffer& image = panel_.ImageBuf();
  for (std::int32_t address = start; address <= end; address += kBytesPerWrite) {
    panel_.ProcessMessages();
    panel_.SetProgress(ProgressBarId::Transfer, address - start);
    const std::span<const std::uint8_t> step = WriteStep(image, address, end);
    if (!rs232c1.WriteBlock(step))
      return FailRun(Translate(kTransferErrorText), {ProgressBarId::Transfer});
    runningSum += Sum(step);
  }
  EndTransferProgress(start, end);
  panel_.ShowStatusAtOnce(Translate("転送終了"));
  panel_.HideProgress(ProgressBarId::Transfer);
  return CompareChecksum(runningSum, Translate("転送完了"));
}

OperationOutcome WriterOperations::ReadChipToBuffer() {
  PageControlLock lock(panel_);
  *lastFindings_ = {};
  if (!CanStart()) return OperationOutcome::Failed;
  const std::int32_t start = panel_.StartAddress();
  const std::int32_t end = panel_.EndAddress();
  ImageBuffer& image = panel_.ImageBuf();
  const OperationOutcome read = ReadChipRange(start, end, image, Translate("受信完了"));
  if (read == OperationOutcome::Done) ReportChipContents(start, end, image);
  return read;
}

OperationOutcome WriterOperations::ReadChipRange(std::int32_t start, std::int32_t end,
                                                 ImageBuffer& into, std::string_view successText) {
  const int reads = std::clamp(chipReads, 1, kMostChipReads);
  const auto showReadNumber = [&](int read) {
    if (reads == 1) return;
    panel_.ShowStatus(
        FillIn(Translate("読み出し %1/%2"), {std::to_string(read), std::to_string(reads)}));
  };
  showReadNumber(1);
  if (OperationOutcome first = ReadChipOnce(start, end, into, successText);
      first != OperationOutcome::Done || reads == 1) {
    return first;
  }
  // Every later read goes into a buffer of its own and is compared with the first.
  const std::span<const std::uint8_t> firstRead = ImageRange(into, start, end);
  std::vector<std::uint8_t> differingBits(firstRead.size(), 0);
  for (int read = 2; read <= reads; ++read) {
    showReadNumber(read);
    ImageBuffer again{};
    if (OperationOutcome next = ReadChipOnce(start, end, again, successText);
        next != OperationOutcome::Done) {
      return next;
    }
    AddDifferingBits(firstRead, ImageRange(again, start, end), differingBits);
  }
  const ReadDisagreement disagreement = DisagreementOf(start, differingBits);
  if (disagreement.Agrees()) return OperationOutcome::Done;
  lastFindings_->readsDiffer = disagreement;
  panel_.ShowStatus(Translate("読み出し不一致"));
  panel_.Beep();
  panel_.ShowMessage(ReadDisagreementText(disagreement, reads));
  return OperationOutcome::Failed;
}

void WriterOperations::ReportChipContents(std::int32_t start, std::int32_t end,
                                          const ImageBuffer& chip) {
  const ChipReadAnalysis& analysis = lastFindings_->contents.emplace(
      AnalyzeChipRead(panel_.RomTypeText(), start, ImageRange(chip, start, end)));
  for (const std::string& line : ChipReadFindings(analysis)) panel_.ShowStatus(line);
}

OperationOutcome WriterOperations::ReadChipOnce(std::int32_t start, std::int32_t end,
                                                ImageBuffer& into, std::string_view successText) {
  // The previous contents stay until a writer has answered and is about to send the new ones.
  const PortSession session(*this);
  if (OperationOutcome link = Connect(OpReadToPc); link != OperationOutcome::Done) return link;
  into.fill(0x00);
  panel_.ShowStatusAtOnce(Translate("データ受信中"));
  SetUpProgress(ProgressBarId::Transfer, start, end);
  std::int32_t runningSum = 0;
  for (std::int32_t address = start; address <= end; ++address) {
    panel_.ProcessMessages();
    panel_.SetProgress(ProgressBarId::Transfer, address - start);
    std::uint8_t& byte = into[static_cast<std::size_t>(address)];
    if (!rs232c1.ReadByte(byte))
      return FailRun(Translate("データ受信エラー"), {ProgressBarId::Transfer});
    runningSum += byte;
  }
  EndTransferProgress(start, end);
  panel_.ShowStatusAtOnce(Translate("受信終了"));
  panel_.HideProgress(ProgressBarId::Transfer);
  return CompareChecksum(runningSum, successText);
}

// ---- In-writer checks ----

OperationOutcome WriterOperations::RunInWriterCheck(int op, const ResultTexts& texts) {
  PageControlLock lock(panel_);
  if (!CanStart()) return OperationOutcome::Failed;
  const PortSession session(*this);
  if (OperationOutcome link = Connect(op); link != OperationOutcome::Done) return link;
  std::array<std::uint8_t, 2> word{};
  if (!ReadReply(word)) return FailRun(Translate(kReceiveErrorText), {});
  const bool success = IsZeroWord(word);
  panel_.ShowStatus(success ? texts.successStatus : texts.failureStatus);
  panel_.Beep();
  panel_.ShowMessage(success ? texts.successBox : texts.failureBox);
  return success ? OperationOutcome::Done : OperationOutcome::Failed;
}

OperationOutcome WriterOperations::ReadChipIntoWriter() {
  return RunInWriterCheck(
      OpReadIntoWriter,
      {Translate("読み取り完了"), Translate("ROMの内容をライター内に読み出しました。"),
       Translate("読み取りエラーです"), Translate("ROMの内容を読み出せませんでした。")});
}

OperationOutcome WriterOperations::CompareChipWithWriter() {
  return RunInWriterCheck(
      OpCompare,
      {Translate("内容一致"), Translate("ROMの内容とライターのデータは一致しています。"),
       Translate("内容不一致"), Translate("ROMの内容とライターのデータに違いがあります。")});
}

OperationOutcome WriterOperations::BlankCheck() {
  PageControlLock lock(panel_);
  if (!CanStart()) return OperationOutcome::Failed;
  // A link failure has been reported as such; it says nothing about the chip.
  const BlankCheckReply reply = RunBlankCheck();
  if (reply.link != OperationOutcome::Done) return reply.link;
  panel_.ShowStatus(reply.blank ? Translate("ＲＯＭは消去済みです")
                                : Translate("ＲＯＭは未消去状態です"));
  panel_.Beep();
  panel_.ShowMessage(reply.blank ? Translate("このROMは消去されています。")
                                 : Translate("このROMは消去されていません。"));
  return reply.blank ? OperationOutcome::Done : OperationOutcome::Failed;
}

void WriterOperations::AnnounceRomType() {
  // A text on its way to a type ("2", "27", ...) or one that names none is no news for the
  // writer; the operations refuse to start until the box names a type.
  if (!FindRomType(panel_.RomTypeText())) return;
  PageControlLock lock(panel_);
  panel_.ApplyRomType();
  const PortSession session(*this);
  // A writer out of reach is told on the status line alone: a box at every change of the type
  // box would stand in the way of the user who is only choosing a type.
  rs232c1.portname = panel_.PortName();
  if (!rs232c1.Open()) {
    panel_.ShowStatus(Translate("通信回線が開けません"));
    return;
  }
  if (ExchangeIdentification().text != identification.answer()) {
    panel_.ShowStatus(Translate("接続失敗"));
    return;
  }
  panel_.ShowStatusAtOnce(Translate("接続完了"));
  // The writer learns the new type from the query; the value is not needed.
  QueryChecksumOfIdentified(BuildCommandHeader(OpChecksum, panel_.RomTypeText(),
                                               panel_.StartAddress(), panel_.EndAddress()));
}

WriterProbe WriterOperations::ProbeWriter(const std::string& portName) {
  PageControlLock lock(panel_);
  const PortSession session(*this);
  rs232c1.portname = portName;
  WriterProbe probe;
  if (!rs232c1.Open()) {
    probe = {WriterProbeResult::PortNotOpened, Translate("通信回線が開けません")};
    if (const int error = rs232c1.LastOpenError(); error != 0) {
      probe.text += '\n' + OpenFailureReason(error, portName);
    }
  } else if (const IdentificationReply reply = ExchangeIdentification(); reply.received.empty()) {
    probe = {WriterProbeResult::Silent, Translate("ライターの応答がありません")};
  } else if (reply.text == identification.answer()) {
    EndProbedExchange();
    probe = {WriterProbeResult::Answered, std::string(Translate("ライターが応答しました")) + '\n' +
                                              EscapeIdText(reply.received)};
  } else {
    probe = {WriterProbeResult::OtherAnswer,
             std::string(Translate("ライターとは違う応答がありました")) + '\n' +
                 EscapeIdText(reply.received)};
  }
  panel_.ShowStatus(probe.text.substr(0, probe.text.find('\n')));
  return probe;
}

// An identified writer waits for a command header. The checksum query completes the exchange
// and changes nothing on the writer, so one that does not start afresh when the line closes
// still reads the next operation's query as a query. With no type in the box the query asks
// about the default type's whole chip: a header the writer would ignore (command byte 0) would
// leave it taking the next operation's identification query as a header.
void WriterOperations::EndProbedExchange() {
  const std::string romType = panel_.RomTypeText();
  QueryChecksumOfIdentified(
      FindRomType(romType)
          ? BuildCommandHeader(OpChecksum, romType, panel_.StartAddress(), panel_.EndAddress())
          : BuildCommandHeader(OpChecksum, kDefaultRomTypeText, 0,
                               RomCapacity(kDefaultRomTypeText) - 1));
}

void WriterOperations::QueryChecksumOfIdentified(const CommandHeader& header) {
  WriteHeader(header);
  std::array<std::uint8_t, 2> checksum{};
  ReadReply(checksum);
}

}  // namespace romwriter
