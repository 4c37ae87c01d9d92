// The event loop's posted tasks. The loop is woken by one message for all the tasks queued; a
// wake-up that Windows refused to post is tried again at the next post, and the loop runs the
// stalled tasks at its next turn.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace larkomir::host {

class TaskQueue {
 public:
  // Queues `task`; true when the caller must post a wake-up (none is on its way).
  [[nodiscard]] bool push(std::function<void()> task);
  // The wake-up could not be posted: the tasks stay queued.
  void wake_up_failed() noexcept { wake_up_pending_ = false; }
  // Tasks are queued and no wake-up will come for them.
  [[nodiscard]] bool stalled() const noexcept { return !tasks_.empty() && !wake_up_pending_; }
  // Runs, in order, the tasks queued when called. A task may post more (they get their own
  // wake-up, so a task that keeps posting cannot starve the loop's other messages) and may run
  // the queue again from a nested message loop.
  void run();
  [[nodiscard]] std::size_t size() const noexcept { return tasks_.size(); }

 private:
  std::deque<std::function<void()>> tasks_;
  bool wake_up_pending_ = false;
};

}  // namespace larkomir::host
