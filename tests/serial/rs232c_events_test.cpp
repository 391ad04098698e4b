/*
 * Checks how an open Trs232c reports line events: a watcher thread waits on a fake port and posts
 * what each wake-up reports to the port's line event queue, and DeliverUntil drains that queue on
 * the test thread, raising handlers in a fixed order. The mask chosen at Open, packetsize,
 * detaching, throwing handlers and Close are exercised in turn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fake_comm_port.h"
#include "serial/rs232c.h"
#include "wait_until.h"

namespace romwriter {
namespace {

using testing::DeliverUntil;
using ::testing::ElementsAre;
using testing::FakeCommPortSystem;

struct NamedEvent {
  const char* name;
  // Pointer to the handler member, so one table can attach and name any event.
  Trs232c::TNotifyEvent Trs232c::*handler;
};

// Listed in the order one wake-up raises them; tests pick entries by index, 1 for CTS, 6 for
// PACKET and 7 for RXCHAR.
constexpr NamedEvent kLineEvents[] = {
    {"BREAK", &Trs232c::OnBREAK},   {"CTS", &Trs232c::OnCTS},
    {"DSR", &Trs232c::OnDSR},       {"ERR", &Trs232c::OnERR},
    {"RING", &Trs232c::OnRING},     {"RLSD", &Trs232c::OnRLSD},
    {"PACKET", &Trs232c::OnPACKET}, {"RXCHAR", &Trs232c::OnRXCHAR},
    {"RXFLAG", &Trs232c::OnRXFLAG}, {"TXEMPTY", &Trs232c::OnTXEMPTY},
};

class Rs232cEventsTest : public ::testing::Test {
 protected:
  // Clears the exception hook, whose lambda may refer to locals of a finished test.
  ~Rs232cEventsTest() override { SetRs232cExceptionHook({}); }

  void Attach(const NamedEvent& event) {
    // Each handler checks that it gets this port and runs on the thread that built the fixture,
    // which is the one that drains.
    port.*event.handler = [this, name = event.name](Trs232c& sender) {
      EXPECT_EQ(&sender, &port);
      EXPECT_EQ(std::this_thread::get_id(), creatingThread);
      raised.push_back(name);
    };
  }
  void AttachAll() {
    for (const NamedEvent& event : kLineEvents) Attach(event);
  }
  // Reports `occurred` and waits until the watcher has posted what it makes of it, without
  // dispatching anything yet.
  void Report(std::uint32_t occurred) {
    // A new wait starting after the report shows the watcher is done with it and has posted its
    // events.
    const unsigned waits = system->line->WaitsStarted();
    system->line->Report(occurred);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (system->line->WaitsStarted() == waits) {
      // On failure ASSERT returns from Report after two seconds instead of spinning forever.
      ASSERT_LT(std::chrono::steady_clock::now(), end);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Declared before port, so it exists when port is constructed from it.
  std::shared_ptr<FakeCommPortSystem> system = std::make_shared<FakeCommPortSystem>();
  Trs232c port{system};
  std::thread::id creatingThread = std::this_thread::get_id();
  std::vector<std::string> raised;
};

TEST_F(Rs232cEventsTest, OneWakeUpRaisesItsEventsInTheFixedOrder) {
  AttachAll();
  // With packetsize 2 and 2 bytes queued, PACKET also fires, making ten events from one wake-up.
  port.packetsize = 2;
  system->line->SetQueued(2);
  ASSERT_TRUE(port.Open());
  Report(EV_TXEMPTY | EV_RXFLAG | EV_RXCHAR | EV_RING | EV_RLSD | EV_ERR | EV_DSR | EV_CTS |
         EV_BREAK);
  ASSERT_TRUE(DeliverUntil(port, [&] { return raised.size() == 10; }));
  EXPECT_THAT(raised, ElementsAre("BREAK", "CTS", "DSR", "ERR", "RING", "RLSD", "PACKET", "RXCHAR",
                                  "RXFLAG", "TXEMPTY"));
}

TEST_F(Rs232cEventsTest, BreakCtsAndACharacterComeInThatOrder) {
  AttachAll();
  ASSERT_TRUE(port.Open());
  // The bits are given out of order; the raise order does not follow them.
  Report(EV_RXCHAR | EV_CTS | EV_BREAK);
  ASSERT_TRUE(DeliverUntil(port, [&] { return raised.size() == 3; }));
  EXPECT_THAT(raised, ElementsAre("BREAK", "CTS", "RXCHAR"));
}

TEST_F(Rs232cEventsTest, EventsNotSelectedAtOpenAreNotReported) {
  Attach(kLineEvents[7]);  // RXCHAR
  ASSERT_TRUE(port.Open());
  Attach(kLineEvents[1]);  // CTS, attached too late to be selected
  Report(EV_CTS);
  Report(EV_RXCHAR);
  ASSERT_TRUE(DeliverUntil(port, [&] { return !raised.empty(); }));
  // A further drain makes sure no CTS was waiting behind RXCHAR.
  port.LineEvents().Drain();
  EXPECT_THAT(raised, ElementsAre("RXCHAR"));
}

TEST_F(Rs232cEventsTest, AHandlerDetachedWhileItsEventIsQueuedIsNotCalled) {
  AttachAll();
  ASSERT_TRUE(port.Open());
  Report(EV_CTS | EV_RXCHAR);
  // CTS is already posted; the handler is looked up at delivery, not at posting, so it is not
  // called.
  port.OnCTS = nullptr;
  ASSERT_TRUE(DeliverUntil(port, [&] { return !raised.empty(); }));
  port.LineEvents().Drain();
  EXPECT_THAT(raised, ElementsAre("RXCHAR"));
}

struct PacketCase {
  std::int32_t packetsize;
  std::int32_t queued;
  bool raised;
};

class PacketThresholdTest : public Rs232cEventsTest,
                            public ::testing::WithParamInterface<PacketCase> {};

TEST_P(PacketThresholdTest, PacketIsRaisedOnceTheQueueHoldsPacketsize) {
  Attach(kLineEvents[6]);  // PACKET
  Attach(kLineEvents[7]);  // RXCHAR, as the marker that the wake-up was dispatched
  port.packetsize = GetParam().packetsize;
  system->line->SetQueued(GetParam().queued);
  ASSERT_TRUE(port.Open());
  Report(EV_RXCHAR);
  // Waiting for RXCHAR as the last entry suffices, since PACKET, when raised, comes before it.
  ASSERT_TRUE(DeliverUntil(port, [&] { return !raised.empty() && raised.back() == "RXCHAR"; }));
  if (GetParam().raised) {
    EXPECT_THAT(raised, ElementsAre("PACKET", "RXCHAR"));
  } else {
    EXPECT_THAT(raised, ElementsAre("RXCHAR"));
  }
}

// By these cases PACKET fires once the queued count reaches a nonzero packetsize: 4 of 4 or 9 do,
// 3 does not, packetsize 0 never does, and -1 does even with 0 queued.
INSTANTIATE_TEST_SUITE_P(Thresholds, PacketThresholdTest,
                         ::testing::Values(PacketCase{4, 3, false}, PacketCase{4, 4, true},
                                           PacketCase{4, 9, true}, PacketCase{0, 100, false},
                                           PacketCase{-1, 0, true}));

TEST_F(Rs232cEventsTest, AThrowingHandlerIsReportedAndTheNextEventStillArrives) {
  std::vector<std::string> reports;
  SetRs232cExceptionHook([&](Trs232c& sender, std::exception_ptr error) {
    EXPECT_EQ(&sender, &port);
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reports.push_back(e.what());
    }
  });
  port.OnBREAK = [](Trs232c&) { throw std::runtime_error("break handler failed"); };
  Attach(kLineEvents[1]);  // CTS
  ASSERT_TRUE(port.Open());
  Report(EV_BREAK | EV_CTS);
  // The first wake-up raises CTS after BREAK has thrown; all three give two reports and two CTS
  // raises.
  Report(EV_BREAK);
  Report(EV_CTS);
  ASSERT_TRUE(DeliverUntil(port, [&] { return raised.size() == 2 && reports.size() == 2; }));
  EXPECT_THAT(reports, ElementsAre("break handler failed", "break handler failed"));
}

TEST_F(Rs232cEventsTest, EventsPostedBeforeCloseAreStillDelivered) {
  Attach(kLineEvents[7]);  // RXCHAR
  bool openAtRaise = true;
  // Replaces the recording handler; it notes whether the port was open when RXCHAR arrived.
  port.OnRXCHAR = [&](Trs232c& sender) { openAtRaise = sender.IsOpen(); };
  ASSERT_TRUE(port.Open());
  Report(EV_RXCHAR);
  EXPECT_TRUE(port.Close());
  // The event posted before Close is still delivered, and by then the port reads as closed.
  ASSERT_TRUE(DeliverUntil(port, [&] { return !openAtRaise; }));
  EXPECT_EQ(port.InQueue(), -1);
}

TEST_F(Rs232cEventsTest, CloseEndsTheWatcherWhenNoEventCame) {
  AttachAll();
  ASSERT_TRUE(port.Open());
  // Waits until the watcher is blocked in its first wait, so Close has to end a wait that no event
  // will end.
  ASSERT_TRUE(testing::WaitUntil([&] { return system->line->WaitsStarted() == 1; }));
  EXPECT_TRUE(port.Close());
  EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace romwriter
