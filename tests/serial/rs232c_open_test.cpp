/*
 * Checks how Trs232c opens and closes a fake port: which driver calls Open makes and in what
 * order, how the properties become the line state and timeouts applied over the driver's own,
 * which event bits attached handlers select, how a failing step is reported and undone, and how
 * Close, destruction and closed-port operations behave.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fake_comm_port.h"
#include "serial/rs232c.h"
#include "wait_until.h"

namespace romwriter {
namespace {

using ::testing::ElementsAre;
using testing::FakeCommPortSystem;

// Values the driver reports before Open, none of which the defaults produce.
LineState DriverState() {
  // Stop bits and parity of 9 are what the word tests below expect when a word leaves the driver's
  // value in place.
  return LineState{.BaudRate = 1200,
                   .Flags = 0x7FFF,
                   .XonLim = 111,
                   .XoffLim = 222,
                   .ByteSize = 6,
                   .Parity = 9,
                   .StopBits = 9,
                   .XonChar = 'a',
                   .XoffChar = 'b',
                   .ErrorChar = 'c',
                   .EofChar = 'd',
                   .EvtChar = 'e'};
}

class Rs232cFakeTest : public ::testing::Test {
 protected:
  // Gives the fake its driver state before any Open and routes the port's messages into messages;
  // the destructor unhooks them again.
  Rs232cFakeTest() {
    system->line->driverState = DriverState();
    SetRs232cMessageHook([this](const std::string& text) { messages.push_back(text); });
  }
  ~Rs232cFakeTest() override { SetRs232cMessageHook({}); }

  // EXPECT rather than ASSERT, so a failed open still returns the last state the fake was given.
  LineState Applied() {
    EXPECT_TRUE(port.Open());
    return system->line->appliedState;
  }

  std::shared_ptr<FakeCommPortSystem> system = std::make_shared<FakeCommPortSystem>();
  Trs232c port{system};
  std::vector<std::string> messages;
};

TEST_F(Rs232cFakeTest, DefaultsGiveTheWritersLine) {
  const LineState state = Applied();
  EXPECT_EQ(state.BaudRate, 9600u);
  EXPECT_EQ(state.ByteSize, 8);
  EXPECT_EQ(state.StopBits, ONESTOPBIT);
  EXPECT_EQ(state.Parity, NOPARITY);
  EXPECT_EQ(state.Flags, 1u);
  EXPECT_EQ(state.XonChar, 0x11);
  EXPECT_EQ(state.XoffChar, 0x13);
  EXPECT_EQ(system->line->appliedTimeouts, (CommTimeouts{.ReadIntervalTimeout = 0,
                                                         .ReadTotalTimeoutMultiplier = 0,
                                                         .ReadTotalTimeoutConstant = 30000,
                                                         .WriteTotalTimeoutMultiplier = 0,
                                                         .WriteTotalTimeoutConstant = 30000}));
  // With no port chosen Open names COM1, and that is the first call the fake sees.
  EXPECT_EQ(system->line->Calls().front(), "Open(COM1)");
}

struct WordCase {
  std::string word;
  std::uint8_t expected;
};

class StopBitWordTest : public Rs232cFakeTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(StopBitWordTest, SetsTheStopBitsOrLeavesTheDrivers) {
  port.stopbit = GetParam().word;
  // "1", "1.5" and "2" give 0, 1 and 2; any other text, even "1.0" or one with a space, leaves the
  // driver's 9.
  EXPECT_EQ(Applied().StopBits, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Words, StopBitWordTest,
                         ::testing::Values(WordCase{"1", 0}, WordCase{"1.5", 1}, WordCase{"2", 2},
                                           WordCase{"1.0", 9}, WordCase{" 1", 9}, WordCase{"1 ", 9},
                                           WordCase{"", 9}));

class ParityWordTest : public Rs232cFakeTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ParityWordTest, SetsTheParityOrLeavesTheDrivers) {
  port.paritymode = GetParam().word;
  EXPECT_EQ(Applied().Parity, GetParam().expected);
}

// Each parity is reached by several spellings: Japanese forms and the Latin word in all-upper or
// all-lower case, half or full width; ODD gives 1, EVEN 2, MARK 3 and SPACE 4.
INSTANTIATE_TEST_SUITE_P(
    AllWords, ParityWordTest,
    ::testing::Values(WordCase{"無し", 0}, WordCase{"なし", 0}, WordCase{"奇数", 1},
                      WordCase{"きすう", 1}, WordCase{"ODD", 1}, WordCase{"odd", 1},
                      WordCase{"ＯＤＤ", 1}, WordCase{"ｏｄｄ", 1}, WordCase{"偶数", 2},
                      WordCase{"ぐうすう", 2}, WordCase{"EVEN", 2}, WordCase{"even", 2},
                      WordCase{"ＥＶＥＮ", 2}, WordCase{"ｅｖｅｎ", 2}, WordCase{"マーク", 3},
                      WordCase{"まーく", 3}, WordCase{"MARK", 3}, WordCase{"mark", 3},
                      WordCase{"ＭＡＲＫ", 3}, WordCase{"ｍａｒｋ", 3}, WordCase{"スペース", 4},
                      WordCase{"すぺーす", 4}, WordCase{"SPACE", 4}, WordCase{"space", 4},
                      WordCase{"ＳＰＡＣＥ", 4}, WordCase{"ｓｐａｃｅ", 4}));

// Mixed case, "none" in Latin, surrounding spaces and the empty word all leave the driver's 9, so
// matching is exact.
INSTANTIATE_TEST_SUITE_P(NearMisses, ParityWordTest,
                         ::testing::Values(WordCase{"Odd", 9}, WordCase{"Even", 9},
                                           WordCase{"none", 9}, WordCase{"NONE", 9},
                                           WordCase{"無し ", 9}, WordCase{" odd", 9},
                                           WordCase{"ｏｄｄ ", 9}, WordCase{"Ｏｄｄ", 9},
                                           WordCase{"", 9}));

TEST_F(Rs232cFakeTest, OnlyTheLowByteOfCharbitCounts) {
  port.charbit = 7;
  EXPECT_EQ(Applied().ByteSize, 7);
  port.Close();
  // 264 is 256 + 8, and only its low byte 8 reaches ByteSize.
  port.charbit = 264;
  EXPECT_EQ(Applied().ByteSize, 8);
}

TEST_F(Rs232cFakeTest, FlowflagIsAppliedWhole) {
  // All 32 bits reach Flags, unlike flow(), which reads only bits 0 to 14.
  port.flowflag = static_cast<std::int32_t>(0x80018005u);
  EXPECT_EQ(Applied().Flags, 0x80018005u);
}

TEST_F(Rs232cFakeTest, ZeroXonXoffValuesLeaveTheDriversAndOthersReplaceThem) {
  // Zero in any of these means keep the driver's value.
  port.XonLim = port.XoffLim = 0;
  port.XonChar = port.XoffChar = port.ErrorChar = port.EofChar = port.EvtChar = 0;
  const LineState kept = Applied();
  const LineState driver = DriverState();
  EXPECT_EQ(kept.XonLim, driver.XonLim);
  EXPECT_EQ(kept.XoffLim, driver.XoffLim);
  EXPECT_EQ(kept.XonChar, driver.XonChar);
  EXPECT_EQ(kept.XoffChar, driver.XoffChar);
  EXPECT_EQ(kept.ErrorChar, driver.ErrorChar);
  EXPECT_EQ(kept.EofChar, driver.EofChar);
  EXPECT_EQ(kept.EvtChar, driver.EvtChar);
  port.Close();

  // Nonzero values replace the driver's, cut to the field's width: 0x12345 keeps its low 16 bits
  // 0x2345 and -1 becomes 0xFFFF.
  port.XonLim = 0x12345;
  port.XoffLim = -1;
  port.XonChar = 1;
  port.XoffChar = 2;
  port.ErrorChar = 3;
  port.EofChar = 4;
  port.EvtChar = 5;
  const LineState replaced = Applied();
  EXPECT_EQ(replaced.XonLim, 0x2345);
  EXPECT_EQ(replaced.XoffLim, 0xFFFF);
  EXPECT_EQ(replaced.XonChar, 1);
  EXPECT_EQ(replaced.XoffChar, 2);
  EXPECT_EQ(replaced.ErrorChar, 3);
  EXPECT_EQ(replaced.EofChar, 4);
  EXPECT_EQ(replaced.EvtChar, 5);
}

TEST_F(Rs232cFakeTest, TimeoutsComeFromTheProperties) {
  port.readinterval = 7;
  port.rxtimeout = 2000;
  port.txtimeout = 1500;
  system->line->driverTimeouts = CommTimeouts{9, 9, 9, 9, 9};
  ASSERT_TRUE(port.Open());
  // readinterval, rxtimeout and txtimeout become the interval and the two total constants; both
  // multipliers are set to 0 whatever the driver had.
  EXPECT_EQ(system->line->appliedTimeouts, (CommTimeouts{7, 0, 2000, 0, 1500}));
}

TEST(Rs232cFlowTest, ReadsBitsZeroToFourteenAndWritesTheWholeWord) {
  Trs232c port(std::make_shared<FakeCommPortSystem>());
  // A new port's flags read back as binary mode alone.
  EXPECT_EQ(port.flow(), rsflowset{rsflow::dfBinary});
  port.flowflag = 1 | (1 << 15) | (1 << 16);
  // Bits 15 and 16 lie outside the 15 bits flow() reads, so only dfBinary shows.
  EXPECT_EQ(port.flow(), rsflowset{rsflow::dfBinary});
  port.setFlow(port.flow());
  // setFlow writes the whole word, so the high bits flow() skipped are lost: 0x18001 becomes 1.
  EXPECT_EQ(port.flowflag, 1);
  port.setFlow({});
  EXPECT_EQ(port.flowflag, 0);
  port.setFlow({rsflow::dfOutxCtsFlow, rsflow::dfRtsControl_b1, rsflow::dfAbortOnError});
  // Each flag is one bit, here bits 2, 13 and 14, giving 0x6004.
  EXPECT_EQ(port.flowflag, (1 << 2) | (1 << 13) | (1 << 14));
  port.flowflag = -1;
  // -1 sets every bit, but flow() keeps only the low 15, 0x7FFF.
  EXPECT_EQ(port.flow().bits(), 0x7FFF);
  EXPECT_TRUE(port.flow().contains(rsflow::dfInX));
}

struct FailingStep {
  std::string step;
  std::string text;
  std::vector<std::string> lastCalls;  // what the failure does after the failing call
};

class FailingOpenTest : public Rs232cFakeTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(FailingOpenTest, ShowsTheTextUnderDebugAndReleasesThePort) {
  // Makes the named driver call fail with EBUSY, which LastOpenError must then report.
  system->line->Fail(GetParam().step);
  system->line->error = EBUSY;
  port.debug = true;
  bool closeRaised = false;
  port.OnClose = [&](Trs232c&) { closeRaised = true; };

  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.LastOpenError(), EBUSY);
  EXPECT_THAT(messages, ElementsAre(GetParam().text));
  const auto calls = system->line->Calls();
  ASSERT_GE(calls.size(), GetParam().lastCalls.size());
  // Compares the tail of the call log with the calls the case expects from the failure on.
  EXPECT_EQ(std::vector(calls.end() - static_cast<long>(GetParam().lastCalls.size()), calls.end()),
            GetParam().lastCalls);
  // Whichever step fails, the fake is no longer held and OnClose is not raised, since the port
  // never counted as open.
  EXPECT_FALSE(system->line->Held());
  EXPECT_FALSE(closeRaised);

  system->line->failing.clear();
  // Once nothing fails, the same port opens and LastOpenError is back to 0.
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(port.LastOpenError(), 0);
}

// A failing Open leaves nothing to undo; any later step is followed by Purge(0x3) and Close, and
// each step has its own message text.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingOpenTest,
    ::testing::Values(
        FailingStep{"Open", "回線オープンエラー", {"Open(COM1)"}},
        FailingStep{"SetupQueues",
                    "バッファサイズ設定エラー",
                    {"SetupQueues(1024,1024)", "Purge(0x3)", "Close"}},
        FailingStep{"SetState", "通信条件設定エラー", {"SetState", "Purge(0x3)", "Close"}},
        FailingStep{
            "SetTimeouts", "タイムアウト時間設定エラー", {"SetTimeouts", "Purge(0x3)", "Close"}}));

// Without debug the failure shows only in the result, with no message.
TEST_F(Rs232cFakeTest, FailedOpenWithoutDebugShowsNothing) {
  system->line->Fail("SetState");
  EXPECT_FALSE(port.Open());
  EXPECT_TRUE(messages.empty());
}

TEST_F(Rs232cFakeTest, OpenTakesItsStepsInOrder) {
  ASSERT_TRUE(port.Open());
  // State and timeouts are read before each is written, so fields the properties leave alone keep
  // the driver's values; the purge comes last.
  EXPECT_THAT(system->line->Calls(),
              ElementsAre("Open(COM1)", "SetupQueues(1024,1024)", "GetState", "SetState",
                          "GetTimeouts", "SetTimeouts", "SetEventMask(0x0)", "Purge(0xF)"));
  // With no line-event handler there is no watcher to wait.
  EXPECT_EQ(system->line->WaitsStarted(), 0u);
}

struct MaskCase {
  Trs232c::TNotifyEvent Trs232c::*handler;
  std::uint32_t mask;
};

class EventMaskTest : public Rs232cFakeTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(EventMaskTest, EachAttachedLineEventSelectsItsBit) {
  // One attached handler is enough to select its bit and start the watcher, whose first wait the
  // test then waits for.
  port.*GetParam().handler = [](Trs232c&) {};
  ASSERT_TRUE(port.Open());
  const auto calls = system->line->Calls();
  char expected[32];
  std::snprintf(expected, sizeof expected, "SetEventMask(0x%X)", GetParam().mask);
  EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end());
  EXPECT_TRUE(testing::WaitUntil([&] { return system->line->WaitsStarted() > 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, EventMaskTest,
    ::testing::Values(MaskCase{&Trs232c::OnBREAK, EV_BREAK}, MaskCase{&Trs232c::OnCTS, EV_CTS},
                      MaskCase{&Trs232c::OnDSR, EV_DSR}, MaskCase{&Trs232c::OnERR, EV_ERR},
                      MaskCase{&Trs232c::OnRING, EV_RING}, MaskCase{&Trs232c::OnRLSD, EV_RLSD},
                      MaskCase{&Trs232c::OnRXCHAR, EV_RXCHAR},
                      MaskCase{&Trs232c::OnPACKET, EV_RXCHAR},
                      MaskCase{&Trs232c::OnRXFLAG, EV_RXFLAG},
                      MaskCase{&Trs232c::OnTXEMPTY, EV_TXEMPTY}));

TEST_F(Rs232cFakeTest, AllLineEventsTogetherSelectEveryBit) {
  // OnOpen and OnClose are attached too but select no bit; the line events alone give 0x1FF.
  for (auto handler :
       {&Trs232c::OnBREAK, &Trs232c::OnCTS, &Trs232c::OnDSR, &Trs232c::OnERR, &Trs232c::OnRING,
        &Trs232c::OnRLSD, &Trs232c::OnRXCHAR, &Trs232c::OnPACKET, &Trs232c::OnRXFLAG,
        &Trs232c::OnTXEMPTY, &Trs232c::OnOpen, &Trs232c::OnClose}) {
    port.*handler = [](Trs232c&) {};
  }
  ASSERT_TRUE(port.Open());
  const auto calls = system->line->Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetEventMask(0x1FF)"), calls.end());
}

TEST_F(Rs232cFakeTest, OpenAndCloseHandlersDriveTheLinesWhileThePortIsOpen) {
  port.OnOpen = [](Trs232c& sender) {
    EXPECT_TRUE(sender.IsOpen());
    EXPECT_TRUE(sender.SetDTR(true));
    EXPECT_TRUE(sender.SetRTS(true));
  };
  port.OnClose = [](Trs232c& sender) {
    EXPECT_TRUE(sender.IsOpen());
    EXPECT_TRUE(sender.SetDTR(false));
    EXPECT_TRUE(sender.SetRTS(false));
  };
  ASSERT_TRUE(port.Open());
  const auto calls = system->line->Calls();
  // OnOpen runs after the final purge, with the port open, so its SetDTR and SetRTS become the two
  // Escape calls.
  EXPECT_THAT(std::vector(calls.end() - 3, calls.end()),
              ElementsAre("Purge(0xF)", "Escape(5)", "Escape(3)"));
  system->line->ClearCalls();
  EXPECT_TRUE(port.Close());
  // OnClose runs before the purge and the release, while the port still counts as open.
  EXPECT_THAT(system->line->Calls(), ElementsAre("Purge(0x3)", "Escape(6)", "Escape(4)", "Close"));
}

TEST_F(Rs232cFakeTest, OpenOnAnOpenPortIsRefusedQuietly) {
  port.debug = true;
  ASSERT_TRUE(port.Open());
  system->line->ClearCalls();
  // A second Open makes no driver call and no message even under debug, and the open port stays
  // usable.
  EXPECT_FALSE(port.Open());
  EXPECT_TRUE(port.IsOpen());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(system->line->Calls().empty());
  EXPECT_TRUE(port.WriteByte(0x55));
}

TEST_F(Rs232cFakeTest, CloseOnAClosedPortDoesNothing) {
  int closes = 0;
  port.OnClose = [&](Trs232c&) { ++closes; };
  // Close returns false when there is nothing to close, and OnClose runs only for the real close.
  EXPECT_FALSE(port.Close());
  ASSERT_TRUE(port.Open());
  EXPECT_TRUE(port.Close());
  EXPECT_FALSE(port.Close());
  EXPECT_EQ(closes, 1);
}

TEST_F(Rs232cFakeTest, CloseReportsAFailedRelease) {
  ASSERT_TRUE(port.Open());
  system->line->Fail("Close");
  // A failed release still leaves the port closed; only the result shows the failure.
  EXPECT_FALSE(port.Close());
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(Rs232cFakeTest, ThrowingCloseHandlerStillReleasesThePort) {
  port.OnClose = [](Trs232c&) { throw std::runtime_error("handler"); };
  ASSERT_TRUE(port.Open());
  // The handler's exception leaves Close, but the port has been released by then.
  EXPECT_THROW(port.Close(), std::runtime_error);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(system->line->Held());
}

TEST_F(Rs232cFakeTest, ClosedPortOperationsFailWithoutTouchingThePort) {
  std::uint8_t buffer[4] = {};
  std::uint8_t value = 0x42;
  EXPECT_FALSE(port.ReadBlock(buffer));
  EXPECT_FALSE(port.WriteBlock(buffer));
  EXPECT_FALSE(port.ReadByte(value));
  // A failed ReadByte leaves its output untouched.
  EXPECT_EQ(value, 0x42);
  EXPECT_FALSE(port.WriteByte(value));
  EXPECT_EQ(port.InQueue(), -1);
  EXPECT_FALSE(port.SetRTS(true));
  EXPECT_FALSE(port.SetDTR(false));
  // A closed port answers even a zero wait with LineLost at once.
  EXPECT_EQ(port.WaitForInput(std::chrono::milliseconds(0)), InputWait::LineLost);
  EXPECT_TRUE(system->line->Calls().empty());
}

TEST(Rs232cLifetimeTest, OnCreateIsRaisedOnlyWhenGivenToTheConstructor) {
  int created = 0;
  // The creation handler is raised once, from within the constructor, while the port is still
  // closed.
  Trs232c port(std::make_shared<FakeCommPortSystem>(), [&](Trs232c& sender) {
    ++created;
    EXPECT_FALSE(sender.IsOpen());
  });
  EXPECT_EQ(created, 1);
}

TEST(Rs232cLifetimeTest, DestroyingAnOpenPortRaisesOnCloseOnceAndReleasesIt) {
  auto system = std::make_shared<FakeCommPortSystem>();
  int closes = 0;
  {
    Trs232c port(system);
    port.OnClose = [&](Trs232c&) { ++closes; };
    port.OnRXCHAR = [](Trs232c&) {};
    ASSERT_TRUE(port.Open());
  }
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(system->line->Held());
  EXPECT_EQ(system->line->Calls().back(), "Close");
}

}  // namespace
}  // namespace romwriter
