/*
 * Checks that LineEventQueue holds each posted message until Drain, which hands them to the
 * handler set by Connect in posting order, on the draining thread. WaitForMessage lets that thread
 * block until another thread posts, and returns false on a timeout.
 */
#include "serial/line_event_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace romwriter {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

class LineEventQueueTest : public ::testing::Test {
 protected:
  LineEventQueueTest() {
    // The fixture's handler only records, so each test compares delivered against what it posted.
    queue.Connect([this](const Rs232cMessage& message) { delivered.push_back(message); });
  }

  LineEventQueue queue;
  std::vector<Rs232cMessage> delivered;
};

TEST_F(LineEventQueueTest, PostedMessagesWaitForDrainAndKeepTheirOrder) {
  queue.Post({.number = RSM_CTS});
  queue.Post({.number = RSM_PACKET, .rxcount = 7});
  EXPECT_TRUE(delivered.empty());
  queue.Drain();
  EXPECT_THAT(delivered, ElementsAre(Rs232cMessage{.number = RSM_CTS},
                                     Rs232cMessage{.number = RSM_PACKET, .rxcount = 7}));
  // A second drain with nothing new posted delivers nothing more, so each message goes out once.
  queue.Drain();
  EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(LineEventQueueTest, MessagesPostedFromAnotherThreadArriveOnTheDrainingOne) {
  const auto owner = std::this_thread::get_id();
  // Replaces the fixture's handler; the single recorded message below shows that only this one
  // runs.
  queue.Connect([&](const Rs232cMessage& message) {
    EXPECT_EQ(std::this_thread::get_id(), owner);
    delivered.push_back(message);
  });
  std::thread watcher([&] { queue.Post({.number = RSM_RXCHAR}); });
  // Returns once the other thread has posted, without delivering; delivery waits for the Drain on
  // this thread.
  EXPECT_TRUE(queue.WaitForMessage(2s));
  watcher.join();
  queue.Drain();
  EXPECT_THAT(delivered, ElementsAre(Rs232cMessage{.number = RSM_RXCHAR}));
}

TEST_F(LineEventQueueTest, WaitForMessageTimesOutOnAnEmptyQueue) {
  EXPECT_FALSE(queue.WaitForMessage(10ms));
}

// A handler may post (or the watcher may post while it runs): such messages wait for the
// next drain instead of being lost or delivered out of turn.
TEST_F(LineEventQueueTest, AMessagePostedDuringDeliveryWaitsForTheNextDrain) {
  queue.Connect([&](const Rs232cMessage& message) {
    delivered.push_back(message);
    if (message.number == RSM_BREAK) queue.Post({.number = RSM_RING});
  });
  queue.Post({.number = RSM_BREAK});
  queue.Drain();
  EXPECT_THAT(delivered, ElementsAre(Rs232cMessage{.number = RSM_BREAK}));
  queue.Drain();
  EXPECT_THAT(delivered,
              ElementsAre(Rs232cMessage{.number = RSM_BREAK}, Rs232cMessage{.number = RSM_RING}));
}

}  // namespace
}  // namespace romwriter
