// The event loop's task queue: one wake-up for every queued task, and none lost.
#include "host/task_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// Plays the loop: a wake-up that can be made to fail, and messages delivered one at a time.
struct Loop {
  larkomir::host::TaskQueue queue;
  int wake_ups_posted = 0;
  int wake_ups_queued = 0;  // posted, not yet delivered
  bool refuse_posts = false;

  void post(std::function<void()> task) {
    if (!queue.push(std::move(task))) return;
    if (refuse_posts) {
      queue.wake_up_failed();
      return;
    }
    ++wake_ups_posted;
    ++wake_ups_queued;
  }
  // One turn of the message loop: a wake-up message if one is queued, then the stall check.
  void turn() {
    if (wake_ups_queued > 0) {
      --wake_ups_queued;
      queue.run();
    }
    if (queue.stalled()) queue.run();
  }
};

TEST(TaskQueue, OneWakeUpRunsEveryTaskQueuedBeforeIt) {
  Loop loop;
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) loop.post([&ran, i] { ran.push_back(i); });
  EXPECT_EQ(loop.wake_ups_posted, 1);
  loop.turn();
  EXPECT_THAT(ran, ElementsAre(0, 1, 2));
  EXPECT_EQ(loop.queue.size(), 0U);
}

TEST(TaskQueue, TaskPostedByATaskWaitsForItsOwnWakeUp) {
  Loop loop;
  std::vector<std::string> ran;
  loop.post([&] {
    ran.push_back("first");
    loop.post([&] { ran.push_back("posted by first"); });
  });
  loop.post([&] { ran.push_back("second"); });
  loop.turn();
  EXPECT_THAT(ran, ElementsAre("first", "second"));
  EXPECT_EQ(loop.wake_ups_posted, 2);
  loop.turn();
  EXPECT_THAT(ran, ElementsAre("first", "second", "posted by first"));
}

TEST(TaskQueue, RefusedWakeUpIsRetriedByTheNextPostAndTheStallRunsAtTheNextTurn) {
  Loop loop;
  std::vector<int> ran;
  loop.refuse_posts = true;
  loop.post([&] { ran.push_back(1); });
  EXPECT_TRUE(loop.queue.stalled());
  loop.refuse_posts = false;
  loop.post([&] { ran.push_back(2); });  // tries the wake-up again
  EXPECT_EQ(loop.wake_ups_posted, 1);
  loop.turn();
  EXPECT_THAT(ran, ElementsAre(1, 2));

  // No further post: the next turn of the loop (any message) runs the stalled task.
  loop.refuse_posts = true;
  loop.post([&] { ran.push_back(3); });
  loop.turn();
  EXPECT_THAT(ran, ElementsAre(1, 2, 3));
  EXPECT_FALSE(loop.queue.stalled());
}

TEST(TaskQueue, NestedRunInsideATaskKeepsTheOrderAndRunsEachTaskOnce) {
  Loop loop;
  std::vector<int> ran;
  loop.post([&] {
    ran.push_back(1);
    loop.queue.run();  // a nested message loop delivering another wake-up
  });
  loop.post([&] { ran.push_back(2); });
  loop.post([&] { ran.push_back(3); });
  loop.turn();
  EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

}  // namespace
