// One writer operation at a time, on a thread other than the caller's.

#include "writer/operation_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace romwriter {
namespace {

TEST(OperationThreadTest, RunsOneOperationAtATimeOffTheCallersThread) {
  OperationThread thread;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<std::thread::id> ranOn;
  std::promise<bool> runningWhenEnded;
  ASSERT_TRUE(thread.Start(
      [&] {
        ranOn.set_value(std::this_thread::get_id());
        // The first run blocks here until the test releases it, so Running() stays true and the
        // next Start meets a busy thread.
        released.wait();
      },
      [&] { runningWhenEnded.set_value(thread.Running()); }));
  EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
  EXPECT_TRUE(thread.Running());

  bool secondRan = false;
  // Start refuses while a run is in progress, and secondRan, checked at the end, shows the refused
  // operation is never run later either.
  EXPECT_FALSE(thread.Start([&] { secondRan = true; }));
  release.set_value();
  EXPECT_FALSE(runningWhenEnded.get_future().get());  // `ended` may let the next run start

  std::promise<void> thirdRan;
  EXPECT_TRUE(thread.Start([&] { thirdRan.set_value(); }));
  thirdRan.get_future().get();
  // Wait is needed before checking Running, because thirdRan is set from inside the run, before it
  // has ended.
  thread.Wait();
  EXPECT_FALSE(secondRan);
  EXPECT_FALSE(thread.Running());
}

TEST(OperationThreadTest, EndsOnlyOnceItsRunHasEnded) {
  std::promise<void> started;
  bool ended = false;
  {
    OperationThread thread;
    thread.Start([&] { started.get_future().wait(); }, [&] { ended = true; });
    started.set_value();
  }
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace romwriter
