#include "host/task_queue.h"

#include <utility>

namespace larkomir::host {

bool TaskQueue::push(std::function<void()> task) {
  tasks_.push_back(std::move(task));
  if (wake_up_pending_) return false;
  wake_up_pending_ = true;
  return true;
}

void TaskQueue::run() {
  wake_up_pending_ = false;
  // A nested loop inside a task may have run some of them already.
  for (std::size_t count = tasks_.size(); count > 0 && !tasks_.empty(); --count) {
    // Taken off the queue first: the task may post further tasks.
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    if (task) task();
  }
}

}  // namespace larkomir::host
