/*
 * Tests that the dispatcher hands line messages to the handler given to Connect. Posts made on
 * another thread wait until the event loop runs, while Drain delivers pending ones at once. Events
 * sent straight to the dispatcher report back whether they were handled. The fixture declares the
 * QCoreApplication before the dispatcher, so members build in that order, and the handler records
 * each message in delivered.
 */
#include "ui/qt_line_event_dispatcher.h"

#include <QCoreApplication>
#include <QEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace romwriter {
namespace {

using ::testing::ElementsAre;

class QtLineEventDispatcherTest : public ::testing::Test {
 protected:
  QtLineEventDispatcherTest() {
    // Appends in arrival order, so the tests can check both content and sequence.
    dispatcher.Connect([this](const Rs232cMessage& message) { delivered.push_back(message); });
  }

  int argc = 1;
  char name[8] = "test";
  char* argv[1] = {name};
  QCoreApplication application{argc, argv};
  QtLineEventDispatcher dispatcher;
  std::vector<Rs232cMessage> delivered;
};

// The window's event loop delivers what the watcher posted, on the window's thread.
TEST_F(QtLineEventDispatcherTest, PostsFromTheWatcherArriveThroughTheEventLoop) {
  std::thread watcher([&] {
    dispatcher.Post({.number = RSM_CTS});
    dispatcher.Post({.number = RSM_PACKET, .rxcount = 5});
  });
  watcher.join();
  // Post only queues, so the handler has seen nothing before the events are processed.
  EXPECT_TRUE(delivered.empty());
  QCoreApplication::processEvents();
  EXPECT_THAT(delivered, ElementsAre(Rs232cMessage{.number = RSM_CTS},
                                     Rs232cMessage{.number = RSM_PACKET, .rxcount = 5}));
}

TEST_F(QtLineEventDispatcherTest, DrainDeliversWithoutTheEventLoop) {
  dispatcher.Post({.number = RSM_RXCHAR});
  dispatcher.Drain();
  EXPECT_THAT(delivered, ElementsAre(Rs232cMessage{.number = RSM_RXCHAR}));
}

// As a hidden window leaves every other message to the default procedure.
TEST_F(QtLineEventDispatcherTest, LeavesOtherEventsToTheDefaultHandling) {
  QEvent other(QEvent::MouseButtonPress);
  // A false result means the event went back to the default handling.
  EXPECT_FALSE(QCoreApplication::sendEvent(&dispatcher, &other));
  QEvent user(QEvent::Type(0x81FF));
  EXPECT_TRUE(QCoreApplication::sendEvent(&dispatcher, &user));
  QEvent ring{QEvent::Type(RSM_RING)};
  EXPECT_TRUE(QCoreApplication::sendEvent(&dispatcher, &ring));
  QEvent packet{QEvent::Type(RSM_PACKET)};
  EXPECT_TRUE(QCoreApplication::sendEvent(&dispatcher, &packet));
  // The ring event is the only one delivered, though the user-range and packet events also
  // reported handled.
  EXPECT_THAT(delivered, ElementsAre(Rs232cMessage{.number = RSM_RING}));
}

}  // namespace
}  // namespace romwriter
