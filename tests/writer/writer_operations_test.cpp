// The writer operations end to end: the real serial component on a pseudo-terminal, the virtual
// writer on its master side, and a recording operator panel.

#include "writer/writer_operations.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/writer/recording_panel.h"
#include "virtualwriter/virtual_writer.h"
#include "writer/chip_verify.h"
#include "writer/identification.h"

namespace romwriter {
namespace {

using namespace std::chrono_literals;
using testing::RecordingPanel;
using Bytes = std::vector<std::uint8_t>;
using Events = std::vector<std::string>;

// The writer answers at once unless told not to. The time-outs are long enough that a loaded
// machine's stalls never reach them, so that only a writer told to fall silent meets one; they
// are short of the real ones to keep those cases fast.
constexpr WriterTimeouts kTestTimeouts{1000ms, 1000ms};
// How long a test waits for what the writer must do before it gives up: far past any stall.
constexpr auto kWaitBound = 10s;
constexpr std::int32_t kStart = 0x0100;
constexpr std::int32_t kEnd = 0x013F;
constexpr std::uint16_t kCount = kEnd - kStart + 1;

template <typename T>
std::vector<T> Cat(std::initializer_list<std::vector<T>> parts) {
  std::vector<T> all;
  for (const std::vector<T>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Query() { return Bytes(kDefaultIdQuery.begin(), kDefaultIdQuery.end()); }

// The identification query followed by a command header.
Bytes Command(std::uint8_t commandByte, std::uint16_t start = kStart,
              std::uint16_t count = kCount) {
  return Cat<std::uint8_t>(
      {Query(),
       {commandByte, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start),
        static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)}});
}

Bytes Range(const ImageBuffer& image, std::int32_t start = kStart, std::int32_t end = kEnd) {
  return Bytes(image.begin() + start, image.begin() + end + 1);
}

void FillPattern(ImageBuffer& image) {
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
}

const Events kIdentified = {"status! 応答待ち", "status! 接続完了"};
const Events kNotIdentified = {"status! 応答待ち", "beep", "status 接続失敗",
                               "box ＴＥＶＯ－ＲＯＭライターとの接続に失敗しました。"};
// Nothing answered: the box says what to check.
const Events kNoAnswer = {
    "status! 応答待ち", "beep", "status 接続失敗",
    "box ＴＥＶＯ－ＲＯＭライターとの接続に失敗しました。\n"
    "ライターから応答がありません。ライターの電源とケーブルを確かめ、"
    "「ポート確認」（romwriter-cli ports）で正しいポートか確かめてください。"};
const Events kErasedReport = {"status ＲＯＭは消去済みです", "beep",
                              "box このROMは消去されています。"};
const Events kNotErasedReport = {"status ＲＯＭは未消去状態です", "beep",
                                 "box このROMは消去されていません。"};
const Events kNotBlankQuestion = {"ask ＲＯＭが未消去状態ですが、強行しますか？"};
const char* const kMissingPort = "/dev/romwriter-test-no-such-port";

Events OpenFailure(const std::string& reason) {
  return {"status 通信回線が開けません", "beep", "box 通信回線が開けません。\n" + reason};
}

const Events kMissingPortFailure = OpenFailure(
    std::string(kMissingPort) + " を開けません: そのようなファイルやディレクトリはありません");

// Public, so that the scenario tables can arrange the rig.
class WriterOperationsTest : public ::testing::Test {
 public:
  void SetUp() override { StartWriter({}); }

  void StartWriter(VirtualWriterOptions options) {
    writer.reset();
    options.keepTrace = true;
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(std::move(options));
    ASSERT_TRUE(created.writer) << created.error;
    writer = std::move(created.writer);
    writer->start();
    panel.port = writer->slavePath();
    panel.start = kStart;
    panel.end = kEnd;
  }

  // What the writer received, once at least `size` bytes have come (or the wait bound has passed).
  Bytes Received(std::size_t size) {
    writer->waitForTrace(
        [&](std::span<const TraceEntry> trace) {
          return TraceBytes(trace, TraceDirection::Received).size() >= size;
        },
        kWaitBound);
    return writer->received();
  }

  // Every way out leaves the port closed and free: it opens again at once, unless the writer
  // hung up the line for good.
  void ExpectPortReleased() {
    EXPECT_FALSE(ops.rs232c1.IsOpen());
    if (writer->hungUp()) return;
    ops.rs232c1.portname = writer->slavePath();
    EXPECT_TRUE(ops.rs232c1.Open());
    ops.rs232c1.Close();
  }

  RecordingPanel panel;
  std::unique_ptr<VirtualWriter> writer;
  WriterOperations ops{panel, kTestTimeouts};
};

// ---- The outcome table: each operation's success and each row of its failure table ----

struct Scenario {
  std::string name;
  std::function<void(WriterOperationsTest&)> arrange;
  OperationOutcome (WriterOperations::*act)();
  OperationOutcome outcome;
  Events events;
  Bytes wire;  // everything the writer received
};

std::ostream& operator<<(std::ostream& out, const Scenario& s) { return out << s.name; }

class OperationOutcomes : public WriterOperationsTest,
                          public ::testing::WithParamInterface<Scenario> {};

TEST_P(OperationOutcomes, ShowsTellsAndSendsExactly) {
  const Scenario& s = GetParam();
  if (s.arrange) s.arrange(*this);
  if (HasFatalFailure()) return;
  EXPECT_EQ((ops.*s.act)(), s.outcome);
  EXPECT_EQ(panel.events, s.events);
  EXPECT_EQ(Received(s.wire.size()), s.wire);
  ExpectPortReleased();
}

void SetFaults(WriterOperationsTest& t, WriterFaults faults) { t.writer->setFaults(faults); }

std::function<void(WriterOperationsTest&)> WithFaults(WriterFaults faults) {
  return [faults](WriterOperationsTest& t) { SetFaults(t, faults); };
}

WriterFaults ResultWord(std::uint16_t word) {
  WriterFaults faults;
  faults.resultWord = word;
  return faults;
}

WriterFaults Answer(std::string answer) {
  WriterFaults faults;
  faults.answer = std::move(answer);
  return faults;
}

WriterFaults SurplusProgress(std::size_t bytes, std::chrono::milliseconds replyDelay) {
  WriterFaults faults;
  faults.surplusProgressBytes = bytes;
  faults.replyDelay = replyDelay;
  return faults;
}

// The writer holds every write-status byte until the program has sent the whole range and
// waits for the status, so that what the faults make it send comes in that closing wait.
std::function<void(WriterOperationsTest&)> HeldUntilTheClosingWait(WriterFaults faults) {
  return [faults](WriterOperationsTest& t) {
    SetFaults(t, faults);
    t.writer->holdWriteStatus(true);
    t.panel.onProcessMessages = [&t] {
      if (t.panel.events.back() == "status! ＲＯＭ書き込み中") t.writer->holdWriteStatus(false);
    };
  };
}

WriterFaults NoAnswer() {
  WriterFaults faults;
  faults.noAnswer = true;
  return faults;
}

// The writer hangs up once the identification and the header have crossed the line, so the
// reply to the header never comes.
WriterFaults HangUpAfterHeader() {
  WriterFaults faults;
  faults.hangUpAfterBytes = 18 + 21 + 5;
  return faults;
}

std::function<void(WriterOperationsTest&)> OnPort(std::string port) {
  return [port](WriterOperationsTest& t) { t.panel.port = port; };
}

std::function<void(WriterOperationsTest&)> Then(std::function<void(WriterOperationsTest&)> a,
                                                std::function<void(WriterOperationsTest&)> b) {
  return [a, b](WriterOperationsTest& t) {
    a(t);
    b(t);
  };
}

std::function<void(WriterOperationsTest&)> Answering(std::initializer_list<bool> answers) {
  std::deque<bool> queue(answers);
  return [queue](WriterOperationsTest& t) { t.panel.answers = queue; };
}

using W = WriterOperations;
using O = OperationOutcome;

// A load that reports three diagnostics on two lines of the file.
std::function<void(WriterOperationsTest&)> WithBadLines(bool sendAllTheSame) {
  return [sendAllTheSame](WriterOperationsTest& t) {
    t.panel.loadDiagnostics = {"アドレスオーバー行:2<65536>", "チェックサム不一致:2<:01FFFF0000>",
                               "スキップ行:4<garbage>"};
    t.panel.sendDespiteBadLines = sendAllTheSame;
  };
}

std::vector<Scenario> InWriterCheckScenarios() {
  return {
      {"ReadIntoWriterSucceeds", nullptr, &W::ReadChipIntoWriter, O::Done,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         {"status 読み取り完了", "beep",
                          "box ROMの内容をライター内に読み出しました。", "page on"}}),
       Command(0x35)},
      {"ReadIntoWriterFails", WithFaults(ResultWord(0x0002)), &W::ReadChipIntoWriter, O::Failed,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         {"status 読み取りエラーです", "beep",
                          "box ROMの内容を読み出せませんでした。", "page on"}}),
       Command(0x35)},
      {"CompareMatches", nullptr, &W::CompareChipWithWriter, O::Done,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         {"status 内容一致", "beep",
                          "box ROMの内容とライターのデータは一致しています。", "page on"}}),
       Command(0x37)},
      {"CompareDiffersOnHighByte", WithFaults(ResultWord(0x0100)), &W::CompareChipWithWriter,
       O::Failed,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         {"status 内容不一致", "beep",
                          "box ROMの内容とライターのデータに違いがあります。", "page on"}}),
       Command(0x37)},
      {"CompareResultLost", WithFaults(HangUpAfterHeader()), &W::CompareChipWithWriter, O::Failed,
       Cat<std::string>({{"page off"}, kIdentified, {"status 受信エラー", "page on"}}),
       Command(0x37)},
      {"CompareWithoutWriter", WithFaults(NoAnswer()), &W::CompareChipWithWriter,
       O::WriterNotIdentified, Cat<std::string>({{"page off"}, kNoAnswer, {"page on"}}), Query()},
      {"CompareOnMissingPort",
       OnPort(kMissingPort),
       &W::CompareChipWithWriter,
       O::PortNotOpened,
       Cat<std::string>({{"page off"}, kMissingPortFailure, {"page on"}}),
       {}},
      {"BlankCheckBlank", nullptr, &W::BlankCheck, O::Done,
       Cat<std::string>({{"page off"}, kIdentified, kErasedReport, {"page on"}}), Command(0x38)},
      {"BlankCheckNotBlank", WithFaults(ResultWord(0x0001)), &W::BlankCheck, O::Failed,
       Cat<std::string>({{"page off"}, kIdentified, kNotErasedReport, {"page on"}}), Command(0x38)},
      // A link failure is no answer about the chip: no not-erased report follows it.
      {"BlankCheckResultLost", WithFaults(HangUpAfterHeader()), &W::BlankCheck, O::Failed,
       Cat<std::string>({{"page off"}, kIdentified, {"status 受信エラー", "page on"}}),
       Command(0x38)},
      {"BlankCheckWithoutWriter", WithFaults(NoAnswer()), &W::BlankCheck, O::WriterNotIdentified,
       Cat<std::string>({{"page off"}, kNoAnswer, {"page on"}}), Query()},
      {"BlankCheckOnEmptyPortName",
       OnPort(""),
       &W::BlankCheck,
       O::PortNotOpened,
       Cat<std::string>(
           {{"page off"},
            OpenFailure(
                "（ポート名なし） を開けません: そのようなファイルやディレクトリはありません"),
            {"page on"}}),
       {}},
      {"AnswerInOtherCaseFails", WithFaults(Answer("tevo-rom writer v1.02")),
       &W::ReadChipIntoWriter, O::WriterNotIdentified,
       Cat<std::string>({{"page off"}, kNotIdentified, {"page on"}}), Query()},
      {"AnswerCutAtZeroByteFails", WithFaults(Answer(std::string("TEVO-ROM\0WRITER V1.02", 21))),
       &W::ReadChipIntoWriter, O::WriterNotIdentified,
       Cat<std::string>({{"page off"}, kNotIdentified, {"page on"}}), Query()},
      {"ShortAnswerFails", WithFaults(Answer("TEVO-ROM")), &W::ReadChipIntoWriter,
       O::WriterNotIdentified, Cat<std::string>({{"page off"}, kNotIdentified, {"page on"}}),
       Query()},
  };
}

INSTANTIATE_TEST_SUITE_P(InWriterChecks, OperationOutcomes,
                         ::testing::ValuesIn(InWriterCheckScenarios()),
                         [](const auto& info) { return info.param.name; });

const Events kProgramRun = {"status! データ転送＋ＲＯＭ書き込み中", "setup 1 64", "setup 2 64"};

std::vector<Scenario> ProgrammingScenarios() {
  const Bytes blankCheck = Command(0x38);
  return {
      // From the writer's memory: programming from the buffer reads the chip first (the
      // overprogram check), which the chip knowledge tests cover.
      {"NotBlankAndNo", WithFaults(ResultWord(1)), &W::ProgramFromWriterMemory, O::Declined,
       Cat<std::string>({{"page off"}, kIdentified, kNotBlankQuestion, {"page on"}}), blankCheck},
      // A pre-check that fails on the link ends the run there: no question about the chip,
      // even for a user who would answer Yes, and no second attempt.
      {"BlankCheckLostAsksNothing", Then(WithFaults(HangUpAfterHeader()), Answering({true})),
       &W::ProgramFromBuffer, O::Failed,
       Cat<std::string>({{"page off"}, kIdentified, {"status 受信エラー", "page on"}}),
       Command(0x38)},
      {"MissingPortAsksNothing",
       Then(OnPort(kMissingPort), Answering({true})),
       &W::ProgramFromBuffer,
       O::PortNotOpened,
       Cat<std::string>({{"page off"}, kMissingPortFailure, {"page on"}}),
       {}},
      {"NoWriterAsksNothing", Then(WithFaults(NoAnswer()), Answering({true})),
       &W::ProgramFromWriterMemory, O::WriterNotIdentified,
       Cat<std::string>({{"page off"}, kNoAnswer, {"page on"}}), Query()},
      {"FileNotLoaded",
       [](WriterOperationsTest& t) { t.panel.loads = false; },
       &W::ProgramFromFile,
       O::ImageNotLoaded,
       {"page off", "load", "page on"},
       {}},
      {"FileWithBadLinesSendsNothing",
       WithBadLines(false),
       &W::ProgramFromFile,
       O::Declined,
       {"page off", "load", "bad lines 2", "page on"},
       {}},
      {"FileWithBadLinesSentAllTheSame", WithBadLines(true), &W::ProgramFromFile, O::Done,
       Cat<std::string>({{"page off", "load", "bad lines 2"},
                         kIdentified,
                         kIdentified,
                         kProgramRun,
                         {"status! ＲＯＭ書き込み中", "status! 書き込み終了", "hide 1", "hide 2"},
                         kIdentified,
                         {"status ROM書き込み完了", "page on"}}),
       Cat<std::uint8_t>({Command(0x38), Command(0x31), Bytes(kCount, 0xFF), Command(0x39)})},
      {"ProgramFromWriter",
       [](WriterOperationsTest& t) {
         ImageBuffer memory;
         FillPattern(memory);
         t.writer->setMemory(std::span(memory).first(0x8000));
       },
       &W::ProgramFromWriterMemory, O::Done,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         kIdentified,
                         {"status! ＲＯＭ書き込み中", "setup 2 64", "hide 2", "status 書き込み完了",
                          "page on"}}),
       Cat<std::uint8_t>({Command(0x38), Command(0x32)})},
      {"ProgramFromWriterNotBlankYes2864",
       Then(Then(WithFaults(ResultWord(1)), Answering({true})),
            [](WriterOperationsTest& t) { t.panel.romType = "2864"; }),
       &W::ProgramFromWriterMemory, O::Done,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         kNotBlankQuestion,
                         kIdentified,
                         {"status! ＲＯＭ書き込み中", "setup 2 64", "hide 2", "status 書き込み完了",
                          "page on"}}),
       Cat<std::uint8_t>({Command(0x18), Command(0x42)})},
      {"ProgramFromWriterWriteError",
       [](WriterOperationsTest& t) {
         WriterFaults faults;
         faults.writeErrorAt = kStart + 40;
         SetFaults(t, faults);
       },
       &W::ProgramFromWriterMemory, O::Failed,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         kIdentified,
                         {"status! ＲＯＭ書き込み中", "setup 2 64", "status 書き込みエラー",
                          "hide 2", "status 書き込みエラー", "page on"}}),
       Cat<std::uint8_t>({Command(0x38), Command(0x32)})},
      // The writer stops sending status bytes: the wait gives up after its time-out.
      {"ProgramFromWriterStalls",
       [](WriterOperationsTest& t) {
         WriterFaults faults;
         faults.statusBytesBeforeStall = 1;
         SetFaults(t, faults);
       },
       &W::ProgramFromWriterMemory, O::Failed,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         kIdentified,
                         {"status! ＲＯＭ書き込み中", "setup 2 64", "hide 1", "hide 2",
                          "status 書き込みタイムアウト", "beep", "page on"}}),
       Cat<std::uint8_t>({Command(0x38), Command(0x32)})},
      {"ProgramStallsInClosingWait",
       [](WriterOperationsTest& t) {
         WriterFaults faults;
         faults.statusBytesBeforeStall = 0;
         SetFaults(t, faults);
       },
       &W::ProgramFromBuffer, O::Failed,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         kIdentified,
                         kProgramRun,
                         {"status! ＲＯＭ書き込み中", "hide 1", "hide 2",
                          "status 書き込みタイムアウト", "beep", "page on"}}),
       Cat<std::uint8_t>({Command(0x38), Command(0x31), Bytes(kCount, 0xFF)})},
      // The error comes in the closing wait: the status line keeps the poll's text.
      {"ProgramWriteErrorInClosingWait",
       HeldUntilTheClosingWait([] {
         WriterFaults faults;
         faults.writeErrorAt = kEnd;
         return faults;
       }()),
       &W::ProgramFromBuffer, O::Failed,
       Cat<std::string>(
           {{"page off"},
            kIdentified,
            kIdentified,
            kProgramRun,
            {"status! ＲＯＭ書き込み中", "status 書き込みエラー", "hide 1", "hide 2", "page on"}}),
       Cat<std::uint8_t>({Command(0x38), Command(0x31), Bytes(kCount, 0xFF)})},
      // More progress bytes than the range explains (64 bytes: one a byte, and the allowance)
      // end the run as a status byte that cannot be read does, however many more would follow.
      {"ProgramFromWriterSurplusProgress", WithFaults(SurplusProgress(1000, 0ms)),
       &W::ProgramFromWriterMemory, O::Failed,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         kIdentified,
                         {"status! ＲＯＭ書き込み中", "setup 2 64", "status 受信エラー", "hide 2",
                          "status 書き込みエラー", "page on"}}),
       Cat<std::uint8_t>({Command(0x38), Command(0x32)})},
      // The writer reports every 16 bytes: four, then one past what the range explains.
      {"ProgramSurplusProgressInClosingWait",
       HeldUntilTheClosingWait(SurplusProgress(kCount - 4 + kSurplusProgressAllowance + 1, 0ms)),
       &W::ProgramFromBuffer, O::Failed,
       Cat<std::string>(
           {{"page off"},
            kIdentified,
            kIdentified,
            kProgramRun,
            {"status! ＲＯＭ書き込み中", "status 受信エラー", "hide 1", "hide 2", "page on"}}),
       Cat<std::uint8_t>({Command(0x38), Command(0x31), Bytes(kCount, 0xFF)})},
  };
}

INSTANTIATE_TEST_SUITE_P(Programming, OperationOutcomes,
                         ::testing::ValuesIn(ProgrammingScenarios()),
                         [](const auto& info) { return info.param.name; });

const Events kChecksumNotReceived = {"status 受信エラー", "beep",
                                     "box ライターからチェックサムを受信できませんでした。"};
const Events kUploadRun = {"status! データ転送中", "setup 1 64"};
const Events kDownloadRun = {"status! データ受信中", "setup 1 64"};

std::string MismatchBox(const std::string& writerSum, const std::string& pcSum) {
  return "box チェックサムが一致しません。\r\rTEVO-ROMライター側=0x" + writerSum + ",PC側=0x" +
         pcSum;
}

WriterFaults OffByOne() {
  WriterFaults faults;
  faults.checksumOffByOne = true;
  return faults;
}

std::vector<Scenario> TransferScenarios() {
  return {
      {"UploadFileNotLoaded",
       [](WriterOperationsTest& t) { t.panel.loads = false; },
       &W::UploadFile,
       O::ImageNotLoaded,
       {"page off", "load", "page on"},
       {}},
      {"UploadFileWithBadLinesSendsNothing",
       WithBadLines(false),
       &W::UploadFile,
       O::Declined,
       {"page off", "load", "bad lines 2", "page on"},
       {}},
      {"UploadWithoutWriter", WithFaults(NoAnswer()), &W::UploadFile, O::WriterNotIdentified,
       Cat<std::string>({{"page off", "load"}, kNoAnswer, {"page on"}}), Query()},
      {"UploadChecksumDiffers", WithFaults(OffByOne()), &W::UploadFile, O::Failed,
       Cat<std::string>(
           {{"page off", "load"},
            kIdentified,
            kUploadRun,
            {"status! 転送終了", "hide 1"},
            kIdentified,
            {"status チェックサム不一致", "beep", MismatchBox("3FC1", "3FC0"), "page on"}}),
       Cat<std::uint8_t>({Command(0x33), Bytes(kCount, 0xFF), Command(0x39)})},
      {"DownloadChecksumDiffers", WithFaults(OffByOne()), &W::ReadChipToBuffer, O::Failed,
       Cat<std::string>(
           {{"page off"},
            kIdentified,
            kDownloadRun,
            {"status! 受信終了", "hide 1"},
            kIdentified,
            {"status チェックサム不一致", "beep", MismatchBox("3FC1", "3FC0"), "page on"}}),
       Cat<std::uint8_t>({Command(0x34), Command(0x39)})},
      // A checksum that never comes is a receive error, not a mismatch of made-up numbers, and
      // no match either where the sum's low 16 bits are 0.
      {"DownloadChecksumMissingOnZeroSum",
       [](WriterOperationsTest& t) {
         t.writer->fillChip(0x00);
         WriterFaults faults;
         faults.noChecksum = true;
         SetFaults(t, faults);
       },
       &W::ReadChipToBuffer, O::Failed,
       Cat<std::string>({{"page off"},
                         kIdentified,
                         kDownloadRun,
                         {"status! 受信終了", "hide 1"},
                         kIdentified,
                         kChecksumNotReceived,
                         {"page on"}}),
       Cat<std::uint8_t>({Command(0x34), Command(0x39)})},
  };
}

INSTANTIATE_TEST_SUITE_P(Transfers, OperationOutcomes, ::testing::ValuesIn(TransferScenarios()),
                         [](const auto& info) { return info.param.name; });

// ---- Image, progress and wire in detail ----

TEST_F(WriterOperationsTest, ProgramSendsTheImageAndTheChipHoldsIt) {
  panel.start = 0;
  panel.end = 0x7FFF;
  FillPattern(panel.image);
  ASSERT_EQ(ops.ProgramFromBuffer(), OperationOutcome::Done);
  EXPECT_EQ(
      panel.events,
      Cat<std::string>({{"page off"},
                        kIdentified,
                        kIdentified,
                        {"status! データ転送＋ＲＯＭ書き込み中", "setup 1 32768", "setup 2 32768",
                         "status! ＲＯＭ書き込み中", "status! 書き込み終了", "hide 1", "hide 2"},
                        kIdentified,
                        {"status ROM書き込み完了", "page on"}}));
  EXPECT_EQ(Received(0),
            Cat<std::uint8_t>({Command(0x38, 0, 0x8000), Command(0x31, 0, 0x8000),
                               Range(panel.image, 0, 0x7FFF), Command(0x39, 0, 0x8000)}));
  EXPECT_EQ(writer->chip(), Range(panel.image, 0, 0x7FFF));
  EXPECT_EQ(ops.WriteProgress, 0x8000);
  EXPECT_EQ(panel.bars[0].max, 0x8000);
  EXPECT_EQ(panel.bars[0].position, 0x8000);  // full once the transfer has ended
  EXPECT_EQ(panel.bars[1].position, 0x8000);
  EXPECT_FALSE(panel.bars[0].visible || panel.bars[1].visible);
  ExpectPortReleased();
}

TEST_F(WriterOperationsTest, ProgramFromFileLoadsFirst) {
  panel.loadedImage = [](ImageBuffer& image) { image[kStart] = 0x12; };
  ASSERT_EQ(ops.ProgramFromFile(), OperationOutcome::Done);
  EXPECT_EQ(panel.events.at(1), "load");
  EXPECT_EQ(writer->chip()[kStart], 0x12);
  EXPECT_EQ(writer->chip()[kStart + 1], 0xFF);
}

TEST_F(WriterOperationsTest, ProgramStopsAtAWriteErrorInTheByteLoop) {
  panel.end = kStart + 4 * kBytesPerWrite - 1;
  WriterFaults faults;
  faults.writeErrorAt = kStart;
  writer->setFaults(faults);
  // Holds the PC back before its second write until the writer has answered the first byte
  // with its error.
  panel.onProgress = [&](ProgressBarId bar, std::int32_t position) {
    if (bar != ProgressBarId::Transfer || position != kBytesPerWrite) return;
    writer->waitForTrace(
        [](std::span<const TraceEntry> trace) {
          return std::find(trace.begin(), trace.end(), TraceEntry{TraceDirection::Sent, 0xFF}) !=
                 trace.end();
        },
        kWaitBound);
    ops.rs232c1.WaitForInput(kWaitBound);  // the terminal layer hands bytes over a little later
  };
  EXPECT_EQ(ops.ProgramFromBuffer(), OperationOutcome::Failed);
  EXPECT_EQ(panel.events,
            Cat<std::string>({{"page off"},
                              kIdentified,
                              kIdentified,
                              {"status! データ転送＋ＲＯＭ書き込み中", "setup 1 256", "setup 2 256"},
                              {"status 書き込みエラー", "hide 1", "hide 2", "status 書き込みエラー",
                               "page on"}}));
  // The data stop at the write after which the error was found, the second at the latest.
  const std::uint16_t count = 4 * kBytesPerWrite;
  const Bytes link = Cat<std::uint8_t>({Command(0x38, kStart, count), Command(0x31, kStart, count)});
  const Bytes wire = Received(link.size() + 1);
  ASSERT_GT(wire.size(), link.size());
  const std::size_t dataBytes = wire.size() - link.size();
  EXPECT_LE(dataBytes, 2u * kBytesPerWrite);
  EXPECT_EQ(wire, Cat<std::uint8_t>({link, Bytes(dataBytes, 0xFF)}));
  ExpectPortReleased();
}

TEST_F(WriterOperationsTest, ProgramFromWriterCountsEachProgressByteAsSixteen) {
  ImageBuffer memory;
  FillPattern(memory);
  writer->setMemory(std::span(memory).first(0x8000));
  ASSERT_EQ(ops.ProgramFromWriterMemory(), OperationOutcome::Done);
  EXPECT_EQ(ops.WriteProgress, kCount);
  EXPECT_EQ(panel.bars[1].position, kCount);
  const std::vector<std::uint8_t> chip = writer->chip();
  EXPECT_EQ(Bytes(chip.begin() + kStart, chip.begin() + kEnd + 1), Range(memory));

  WriterFaults faults;
  faults.writeErrorAt = kStart + 40;
  writer->setFaults(faults);
  writer->fillChip(0xFF);
  EXPECT_EQ(ops.ProgramFromWriterMemory(), OperationOutcome::Failed);
  EXPECT_EQ(ops.WriteProgress, 32);  // two progress bytes, then the error
  ExpectPortReleased();
}

TEST_F(WriterOperationsTest, UploadSendsTheLoadedFileAndTheWriterKeepsIt) {
  panel.start = 0;
  panel.end = 0x7FFF;
  panel.loadedImage = FillPattern;
  panel.image.fill(0x00);  // edits since the last load are not what goes out
  ASSERT_EQ(ops.UploadFile(), OperationOutcome::Done);
  ImageBuffer expected;
  FillPattern(expected);
  EXPECT_EQ(Received(0), Cat<std::uint8_t>({Command(0x33, 0, 0x8000), Range(expected, 0, 0x7FFF),
                                            Command(0x39, 0, 0x8000)}));
  EXPECT_EQ(writer->memory(), Range(expected, 0, 0x7FFF));
  EXPECT_EQ(panel.events.back(), "page on");
  EXPECT_EQ(panel.events.at(panel.events.size() - 2), "status 転送完了");
  ExpectPortReleased();
}

TEST_F(WriterOperationsTest, DownloadFillsTheRangeAndZeroesTheRest) {
  panel.start = 0x0100;
  panel.end = 0x01FF;
  ImageBuffer chip;
  FillPattern(chip);
  writer->setChip(std::span(chip).first(0x8000));
  ASSERT_EQ(ops.ReadChipToBuffer(), OperationOutcome::Done);
  ImageBuffer expected{};
  std::copy(chip.begin() + 0x100, chip.begin() + 0x200, expected.begin() + 0x100);
  EXPECT_EQ(panel.image, expected);
  EXPECT_EQ(panel.events,
            Cat<std::string>({{"page off"},
                              kIdentified,
                              {"status! データ受信中", "setup 1 256", "status! 受信終了", "hide 1"},
                              kIdentified,
                              {"status 受信完了",
                               "status ROMにはデータがあります（256 バイト中 0xFF 以外 255 バイト）。",
                               "page on"}}));
  EXPECT_EQ(panel.bars[0].position, 256);
  EXPECT_EQ(panel.bars[0].positionsSet, 257);
  EXPECT_EQ(Received(0),
            Cat<std::uint8_t>({Command(0x34, 0x100, 0x100), Command(0x39, 0x100, 0x100)}));
  ExpectPortReleased();
}

// The range starts above its byte count, which a bar ranging from start to count could not show.
TEST_F(WriterOperationsTest, DownloadOfAHighRangeShowsProgressFromZero) {
  panel.start = 0x6000;
  panel.end = 0x7FFF;
  ASSERT_EQ(ops.ReadChipToBuffer(), OperationOutcome::Done);
  EXPECT_EQ(panel.bars[0].max, 0x2000);
  EXPECT_EQ(panel.bars[0].position, 0x2000);
  ExpectPortReleased();
}

// The previous image survives every failure before the writer has been identified.
TEST_F(WriterOperationsTest, DownloadKeepsTheImageUntilTheWriterAnswers) {
  FillPattern(panel.image);
  const ImageBuffer before = panel.image;
  panel.port = kMissingPort;
  EXPECT_EQ(ops.ReadChipToBuffer(), OperationOutcome::PortNotOpened);
  EXPECT_EQ(panel.image, before);
  EXPECT_TRUE(panel.pageEnabled);

  panel.port = writer->slavePath();
  writer->setFaults(NoAnswer());
  EXPECT_EQ(ops.ReadChipToBuffer(), OperationOutcome::WriterNotIdentified);
  EXPECT_EQ(panel.image, before);
  EXPECT_TRUE(panel.pageEnabled);
  ExpectPortReleased();
}

TEST_F(WriterOperationsTest, DownloadKeepsWhatArrivedBeforeTheLineFailed) {
  writer->fillChip(0x5A);
  WriterFaults faults;
  faults.hangUpAfterBytes = 44 + 10;
  writer->setFaults(faults);
  FillPattern(panel.image);
  EXPECT_EQ(ops.ReadChipToBuffer(), OperationOutcome::Failed);
  EXPECT_EQ(panel.events, Cat<std::string>({{"page off"},
                                            kIdentified,
                                            kDownloadRun,
                                            {"hide 1", "status データ受信エラー", "page on"}}));
  ImageBuffer expected{};
  std::fill_n(expected.begin() + kStart, 10, 0x5A);
  EXPECT_EQ(panel.image, expected);
  ExpectPortReleased();
}

TEST_F(WriterOperationsTest, MismatchShowsTheWholeRunningSum) {
  panel.romType = "2764";
  panel.start = 0;
  panel.end = 0x1FFF;
  writer->setFaults(OffByOne());
  EXPECT_EQ(ops.ReadChipToBuffer(), OperationOutcome::Failed);
  EXPECT_EQ(panel.events.at(panel.events.size() - 2), MismatchBox("E001", "1FE000"));
}

// A second identification that fails after the data never counts as a match, even where the
// running sum's low 16 bits equal the 0 that the failed query gives, nor as a mismatch: the
// identification failure is the whole report.
TEST_F(WriterOperationsTest, FailedChecksumIdentificationIsNoMismatch) {
  writer->fillChip(0x00);
  panel.onProgress = [&](ProgressBarId, std::int32_t position) {
    if (position == kCount - 1) writer->setFaults(Answer("TEVO-ROM WRITER V9.99"));
  };
  EXPECT_EQ(ops.ReadChipToBuffer(), OperationOutcome::WriterNotIdentified);
  EXPECT_EQ(panel.events, Cat<std::string>({{"page off"},
                                            kIdentified,
                                            kDownloadRun,
                                            {"status! 受信終了", "hide 1"},
                                            kNotIdentified,
                                            {"page on"}}));
  ExpectPortReleased();
}

TEST_F(WriterOperationsTest, ChecksumWithOnlyItsFirstByteIsAReceiveError) {
  writer->fillChip(0x12);  // 64 x 0x12 = 0x0480
  // The writer hangs up after the first checksum byte.
  panel.onProgress = [&](ProgressBarId, std::int32_t position) {
    if (position != kCount - 1) return;
    writer->waitForTrace(
        [](std::span<const TraceEntry> trace) {
          return TraceBytes(trace, TraceDirection::Sent).size() >= kIdAnswerLength + kCount;
        },
        kWaitBound);
    WriterFaults faults;
    faults.hangUpAfterBytes = 44 + 1;
    writer->setFaults(faults);
  };
  EXPECT_EQ(ops.ReadChipToBuffer(), OperationOutcome::Failed);
  EXPECT_EQ(Events(panel.events.end() - 4, panel.events.end()),
            Cat<std::string>({kChecksumNotReceived, {"page on"}}));
  ExpectPortReleased();
}

TEST_F(WriterOperationsTest, RomTypeChangeAnnouncesTheTypeWithAChecksumQuery) {
  panel.romType = "2864";
  ops.AnnounceRomType();
  EXPECT_EQ(panel.start, 0);
  EXPECT_EQ(panel.end, 8191);
  EXPECT_EQ(panel.events, Cat<std::string>({{"page off", "apply"}, kIdentified, {"page on"}}));
  EXPECT_EQ(Received(23), Command(0x19, 0, 0x2000));
  ExpectPortReleased();
}

// Choosing a type is no reason for a box: a writer out of reach is told on the status line.
TEST_F(WriterOperationsTest, RomTypeChangeTellsAnUnreachableWriterOnTheStatusLineOnly) {
  panel.port = kMissingPort;
  ops.AnnounceRomType();
  EXPECT_EQ(panel.events,
            Cat<std::string>({{"page off", "apply", "status 通信回線が開けません", "page on"}}));

  panel.events.clear();
  panel.port = writer->slavePath();
  writer->setFaults(NoAnswer());
  ops.AnnounceRomType();
  EXPECT_EQ(
      panel.events,
      Cat<std::string>({{"page off", "apply", "status! 応答待ち", "status 接続失敗", "page on"}}));
  ExpectPortReleased();
}

// The firmware's own bytes, written out rather than taken from the defaults, so that a changed
// default cannot pass unnoticed by changing what this test expects with it.
TEST_F(WriterOperationsTest, DefaultIdentificationIsTheFirmwaresQueryOnTheWire) {
  EXPECT_EQ(ops.ReadChipIntoWriter(), OperationOutcome::Done);
  const std::string query = "TEVO-ROM WRITER?\r\n";
  EXPECT_EQ(Received(23),
            Cat<std::uint8_t>({Bytes(query.begin(), query.end()), {0x35, 0x01, 0x00, 0x00, 0x40}}));
}

TEST_F(WriterOperationsTest, OverriddenIdentificationReachesTheWire) {
  VirtualWriterOptions options;
  options.idQuery = "OTHER-ROM WRITER\r\n";
  options.idAnswer = "OTHER-ROM WRITER V2.0";
  StartWriter(options);
  ASSERT_EQ(ops.identification.SetQuery(R"(OTHER-ROM WRITER\r\n)"), "");
  ASSERT_EQ(ops.identification.SetAnswer("OTHER-ROM WRITER V2.0"), "");
  EXPECT_EQ(ops.ReadChipIntoWriter(), OperationOutcome::Done);
  const std::string query = "OTHER-ROM WRITER\r\n";
  EXPECT_EQ(Received(23),
            Cat<std::uint8_t>({Bytes(query.begin(), query.end()), {0x35, 0x01, 0x00, 0x00, 0x40}}));
}

// A probe tells what came back on the status line only: the port box's helper asks device
// after device, and a box for each would be noise.
struct ProbeCase {
  std::string label;
  std::string answer;  // the writer's answer in place of its own; empty: its own
  bool noAnswer;
  bool missingPort;
  WriterProbeResult result;
  std::string text;
};

class Probes : public WriterOperationsTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probes, TellWhetherAWriterAnswered) {
  const ProbeCase& c = GetParam();
  WriterFaults faults;
  if (!c.answer.empty()) faults.answer = c.answer;
  faults.noAnswer = c.noAnswer;
  writer->setFaults(faults);
  const WriterProbe probe = ops.ProbeWriter(c.missingPort ? kMissingPort : writer->slavePath());
  EXPECT_EQ(probe.result, c.result);
  EXPECT_EQ(probe.text, c.text);
  const std::string status = c.text.substr(0, c.text.find('\n'));
  const Events expected =
      c.missingPort ? Events{"page off", "status " + status, "page on"}
                    : Events{"page off", "status! 応答待ち", "status " + status, "page on"};
  EXPECT_EQ(panel.events, expected);
  if (!c.missingPort) {
    const Bytes received = Received(kIdQueryLength);
    EXPECT_EQ(Bytes(received.begin(), received.begin() + kIdQueryLength), Query());
  }
  ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(
    Peers, Probes,
    ::testing::Values(ProbeCase{"Writer", "", false, false, WriterProbeResult::Answered,
                                "ライターが応答しました\nTEVO-ROM WRITER V1.02"},
                      ProbeCase{"OtherDevice", "MODEM OK\r\n\x01", false, false,
                                WriterProbeResult::OtherAnswer,
                                "ライターとは違う応答がありました\nMODEM OK\\r\\n\\x01"},
                      ProbeCase{"SilentPeer", "", true, false, WriterProbeResult::Silent,
                                "ライターの応答がありません"},
                      ProbeCase{"MissingPort", "", false, true, WriterProbeResult::PortNotOpened,
                                "通信回線が開けません\n" + std::string(kMissingPort) +
                                    " を開けません: そのようなファイルやディレクトリはありません"}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return info.param.label; });

// The probe leaves the writer no command half sent, even one that would not start afresh when
// the line closes: the identification is followed by a checksum query served to its end.
TEST_F(WriterOperationsTest, AProbeLeavesTheWriterAtRest) {
  ASSERT_EQ(ops.ProbeWriter(writer->slavePath()).result, WriterProbeResult::Answered);
  ASSERT_EQ(writer->headers().size(), 1u);
  EXPECT_EQ(writer->headers()[0].operation(), OpChecksum);
  EXPECT_TRUE(writer->waitForCompletedCommands(1, kWaitBound));
  EXPECT_EQ(ops.ReadChipIntoWriter(), OperationOutcome::Done);
  EXPECT_EQ(writer->headers().size(), 2u);
}

// With no type in the box, the query asks about the default type's whole chip, so the next
// operation's identification is not taken for a header.
TEST_F(WriterOperationsTest, AProbeWithNoTypeInTheBoxEndsWithTheDefaultTypesQuery) {
  panel.romType = "27";
  ASSERT_EQ(ops.ProbeWriter(writer->slavePath()).result, WriterProbeResult::Answered);
  EXPECT_EQ(Received(kIdQueryLength + 5), Command(0x39, 0x0000, 0x8000));
  EXPECT_TRUE(writer->waitForCompletedCommands(1, kWaitBound));
  panel.romType = "2764";
  EXPECT_EQ(ops.ReadChipIntoWriter(), OperationOutcome::Done);
}

// Text the type box may hold on its way to a type, or instead of one.
class UnknownRomTypes : public WriterOperationsTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(UnknownRomTypes, AreNotAnnounced) {
  panel.romType = GetParam();
  ops.AnnounceRomType();
  EXPECT_EQ(panel.events, Events{});
  EXPECT_EQ(panel.end, kEnd);
  EXPECT_TRUE(writer->received().empty());
}

INSTANTIATE_TEST_SUITE_P(TypeBoxTexts, UnknownRomTypes,
                         ::testing::Values("", "2", "27", "2725", "27512", "27256 "));

// Every operation refuses to start, before it loads a file or opens the port, while the type
// box names no ROM type or the range is not one the image buffer and the writer can take.
struct Refusal {
  std::string name;
  std::function<void(RecordingPanel&)> arrange;
  Events shown;
};

struct NamedOperation {
  std::string name;
  OperationOutcome (WriterOperations::*act)();
};

class Refusals : public WriterOperationsTest,
                 public ::testing::WithParamInterface<std::tuple<Refusal, NamedOperation>> {};

TEST_P(Refusals, ComeBeforeAnythingElse) {
  const auto& [refusal, operation] = GetParam();
  refusal.arrange(panel);
  EXPECT_EQ((ops.*operation.act)(), OperationOutcome::Failed);
  EXPECT_EQ(panel.events, Cat<std::string>({{"page off"}, refusal.shown, {"page on"}}));
  EXPECT_TRUE(writer->received().empty());
}

Events RangeRefused(std::string box) {
  return {"status アドレス範囲エラー", "beep", "box " + std::move(box)};
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperation, Refusals,
    ::testing::Combine(
        ::testing::Values(
            Refusal{"UnknownType",
                    [](RecordingPanel& p) { p.romType = "27512"; },
                    {"status ROMタイプエラー", "beep",
                     "box ROMタイプは 27256、27128、2764、2864 のいずれかを選んでください。"}},
            Refusal{"StartAboveEnd",
                    [](RecordingPanel& p) {
                      p.start = 0x0100;
                      p.end = 0x00FF;
                    },
                    RangeRefused("先頭アドレスが終了アドレスを超えています。")},
            Refusal{"EndBeyondTheImage", [](RecordingPanel& p) { p.end = 0x8001; },
                    RangeRefused("アドレス範囲がバッファの外にあります。")}),
        ::testing::Values(NamedOperation{"ProgramFromFile", &W::ProgramFromFile},
                          NamedOperation{"ProgramFromBuffer", &W::ProgramFromBuffer},
                          NamedOperation{"ProgramFromWriterMemory", &W::ProgramFromWriterMemory},
                          NamedOperation{"UploadFile", &W::UploadFile},
                          NamedOperation{"ReadChipToBuffer", &W::ReadChipToBuffer},
                          NamedOperation{"ReadChipIntoWriter", &W::ReadChipIntoWriter},
                          NamedOperation{"CompareChipWithWriter", &W::CompareChipWithWriter},
                          NamedOperation{"BlankCheck", &W::BlankCheck})),
    [](const auto& info) {
      return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
    });

// A writer that programs slower than the line delivers: its last progress byte brings
// WriteProgress to the end address while the range's last byte is still being programmed, and
// only the completion byte after it ends the run.
class SlowProgramming : public WriterOperationsTest,
                        public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(SlowProgramming, RunEndsOnTheCompletionByte) {
  VirtualWriterOptions options;
  options.programTimePerByte = 10ms;  // 16 bytes well inside the silence bound
  StartWriter(options);
  panel.start = 0;
  panel.end = GetParam();
  FillPattern(panel.image);
  EXPECT_EQ(ops.ProgramFromBuffer(), OperationOutcome::Done);
  EXPECT_EQ(panel.events.at(panel.events.size() - 2), "status ROM書き込み完了");
  const std::vector<std::uint8_t> chip = writer->chip();
  EXPECT_EQ(Bytes(chip.begin(), chip.begin() + GetParam() + 1), Range(panel.image, 0, GetParam()));
  // The writer is still in step with the PC.
  EXPECT_EQ(ops.ReadChipIntoWriter(), OperationOutcome::Done);
  ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(EndsOnAMultipleOfSixteen, SlowProgramming, ::testing::Values(16, 32));

// A cell that does not take its value while the writer reports it programmed: only the
// read-back after programming finds it.
TEST_F(WriterOperationsTest, ReadBackAfterProgrammingDecidesTheOutcome) {
  ops.verifyAfterProgramming = true;
  FillPattern(panel.image);
  EXPECT_EQ(ops.ProgramFromBuffer(), OperationOutcome::Done);
  EXPECT_EQ(panel.events.at(panel.events.size() - 2), "status 照合一致");
  EXPECT_TRUE(ops.LastReadBack().differences.empty());

  writer->fillChip(0xFF);
  WriterFaults weakCell;
  weakCell.unprogrammedAt = kStart + 5;
  writer->setFaults(weakCell);
  panel.events.clear();
  EXPECT_EQ(ops.ProgramFromBuffer(), OperationOutcome::Failed);
  EXPECT_EQ(panel.events.at(panel.events.size() - 4), "status 照合不一致 1バイト");
  EXPECT_TRUE(panel.events.at(panel.events.size() - 3).starts_with("status 消去しないと直せない"));
  ASSERT_EQ(ops.LastReadBack().differences.size(), 1u);
  EXPECT_EQ(ops.LastReadBack().differences[0].address, kStart + 5);

  // Without the read-back the writer's word is taken.
  writer->fillChip(0xFF);
  ops.verifyAfterProgramming = false;
  EXPECT_EQ(ops.ProgramFromBuffer(), OperationOutcome::Done);
}

// A run asked to stop ends where the writer waits for nothing: before anything is sent when
// asked before the start, after the blank check when asked during it. Either way it is
// cancelled, takes no serial number (the hook before programming) and leaves the chip blank.
TEST_F(WriterOperationsTest, AStopBeforeProgrammingCancelsTheRunAndTakesNoNumber) {
  for (const bool stopDuringBlankCheck : {false, true}) {
    SCOPED_TRACE(stopDuringBlankCheck ? "during the blank check" : "before the start");
    StartWriter({});
    std::atomic<bool> stop = !stopDuringBlankCheck;
    ops.stopRequest = &stop;
    int numbersTaken = 0;
    ops.beforeProgramming = [&] {
      ++numbersTaken;
      return OperationOutcome::Done;
    };
    panel.onProcessMessages = [&] { stop = true; };
    FillPattern(panel.image);
    EXPECT_EQ(ops.ProgramFromBuffer(), OperationOutcome::Cancelled);
    EXPECT_EQ(numbersTaken, 0);
    EXPECT_EQ(writer->received().empty(), !stopDuringBlankCheck);
    EXPECT_TRUE(std::ranges::all_of(writer->chip(), [](std::uint8_t b) { return b == 0xFF; }));
    ExpectPortReleased();
  }
}

// How often a writer reports progress, and how promptly it replies, is its own affair: each of
// these programs the chip right, the run ends done, and the programming bar never passes full.
struct WriterHabit {
  std::string name;
  std::size_t bytesPerProgress;  // 0: none before the completion byte
  WriterFaults faults;
};

std::ostream& operator<<(std::ostream& out, const WriterHabit& h) { return out << h.name; }

class WriterHabits : public WriterOperationsTest, public ::testing::WithParamInterface<WriterHabit> {};

TEST_P(WriterHabits, ProgramTheChipAndEndDone) {
  VirtualWriterOptions options;
  options.bytesPerProgress = GetParam().bytesPerProgress;
  StartWriter(options);
  writer->setFaults(GetParam().faults);
  FillPattern(panel.image);
  std::int32_t highest = 0;
  panel.onProgress = [&](ProgressBarId bar, std::int32_t position) {
    if (bar == ProgressBarId::Programming) highest = std::max(highest, position);
  };
  EXPECT_EQ(ops.ProgramFromBuffer(), OperationOutcome::Done);
  EXPECT_EQ(panel.events.at(panel.events.size() - 2), "status ROM書き込み完了");
  EXPECT_LE(highest, kCount);
  const std::vector<std::uint8_t> chip = writer->chip();
  EXPECT_EQ(Bytes(chip.begin() + kStart, chip.begin() + kEnd + 1), Range(panel.image));
  EXPECT_FALSE(ops.rs232c1.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WriterHabits,
    ::testing::Values(
        WriterHabit{"EveryByte", 1, {}}, WriterHabit{"EveryEightBytes", 8, {}},
        WriterHabit{"EverySixteenBytes", 16, {}}, WriterHabit{"NoneUntilDone", 0, {}},
        WriterHabit{"AFewSurplusBytes", 16, SurplusProgress(3, 0ms)},
        WriterHabit{"EveryByteAndTheWholeAllowance", 1,
                    SurplusProgress(kSurplusProgressAllowance, 0ms)},
        // Three quarters of the line time-out before every reply, the completion byte included.
        WriterHabit{"RepliesJustInsideTheLimit", 0,
                    SurplusProgress(0, kTestTimeouts.line * 3 / 4)}),
    [](const auto& info) { return info.param.name; });

TEST_F(WriterOperationsTest, LineSettingsAreTheWritersAndTimeoutsFollowTheCaller) {
  WriterOperations defaults(panel);
  const Trs232c& port = defaults.rs232c1;
  EXPECT_EQ(port.bps, 9600);
  EXPECT_EQ(port.charbit, 8);
  EXPECT_EQ(port.stopbit, "1");
  EXPECT_EQ(port.paritymode, "無し");
  EXPECT_EQ(port.flowflag, 1);
  EXPECT_EQ(port.rxbuffsize, 1024);
  EXPECT_EQ(port.txbuffsize, 1024);
  EXPECT_EQ(port.rxtimeout, 2000);
  EXPECT_EQ(port.txtimeout, 2000);
  EXPECT_FALSE(port.debug);
  EXPECT_EQ(port.XonChar, 0x11);
  EXPECT_EQ(port.XoffChar, 0x13);
  EXPECT_TRUE(port.OnOpen && port.OnClose);
  EXPECT_EQ(ops.rs232c1.rxtimeout, kTestTimeouts.line.count());
}

}  // namespace
}  // namespace romwriter

namespace romwriter {
namespace {

// A device the user may not open: the box names the reason and the group to join. Runs in a
// child that gives up root, which opens anything.
TEST(OpenPortDenied, BoxNamesTheReasonAndTheOwningGroup) {
  const std::string device =
      ::testing::TempDir() + "romwriter-denied-port-" + std::to_string(::getpid());
  { std::ofstream(device).put('x'); }
  ASSERT_EQ(::chmod(device.c_str(), 0), 0);
  struct stat file {};
  ASSERT_EQ(::stat(device.c_str(), &file), 0);
  const group* owner = ::getgrgid(file.st_gid);
  ASSERT_NE(owner, nullptr);
  const std::string expected = "box 通信回線が開けません。\n" + device +
                               " を開けません: 許可がありません（デバイスを所有するグループ「" +
                               owner->gr_name + "」への参加が必要かもしれません）";
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
        RecordingPanel panel;
        panel.port = device;
        WriterOperations ops(panel, kTestTimeouts);
        const bool opened = ops.OpenPort();
        std::_Exit(!opened && panel.events.at(2) == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  std::filesystem::remove(device);
}

}  // namespace
}  // namespace romwriter
