#include "host/engine_recovery.h"

#include <utility>

namespace larkomir::host {

ProcessFailure process_failure_from(std::int32_t kind) noexcept {
  if (kind < 0 || kind > static_cast<std::int32_t>(ProcessFailure::unknown_process_exited)) {
    return ProcessFailure::unknown_kind;
  }
  return static_cast<ProcessFailure>(kind);
}

RecoveryStep EngineRecovery::process_failed(ProcessFailure kind, Clock::time_point now) {
  if (creating_) {
    if (kind == ProcessFailure::browser_exited && !held_browser_failure_) {
      held_browser_failure_ = now;
    } else if (kind == ProcessFailure::render_exited) {
      held_renderer_exit_ = true;
    } else if (kind != ProcessFailure::browser_exited) {
      return RecoveryStep::warn;
    }
    return RecoveryStep::nothing;
  }
  // The same crash arrives on every web view of the browser process: one recovery at a time. A
  // hung page is no recovery's (host/hung_page.h): a warning here.
  if (recovering()) return RecoveryStep::nothing;
  switch (kind) {
    case ProcessFailure::browser_exited:
      return browser_failed(now);
    case ProcessFailure::render_exited:
      state_ = State::reloading;
      return RecoveryStep::reload;
    default:
      return RecoveryStep::warn;
  }
}

RecoveryStep EngineRecovery::fresh_page_requested() {
  // While a web view is being created, a fresh one is on its way.
  if (creating_ || recovering()) return RecoveryStep::nothing;
  state_ = State::waiting_for_exit;
  ++waits_;
  return RecoveryStep::close;
}

RecoveryStep EngineRecovery::browser_failed(Clock::time_point now) {
  // The times of the last failures, oldest first.
  if (failure_count_ == failures_to_give_up) {
    for (int i = 1; i < failures_to_give_up; ++i) failures_[i - 1] = failures_[i];
    --failure_count_;
  }
  failures_[failure_count_++] = now;
  if (failure_count_ == failures_to_give_up && now - failures_[0] <= failure_window) {
    state_ = State::idle;
    failure_count_ = 0;
    return RecoveryStep::give_up;
  }
  if (browser_exit_seen_) {
    browser_exit_seen_ = false;
    state_ = State::recreating;
    return RecoveryStep::recreate;
  }
  state_ = State::waiting_for_exit;
  ++waits_;
  return RecoveryStep::close;
}

RecoveryStep EngineRecovery::browser_process_exited() {
  if (creating_) {
    held_browser_exit_ = true;
    return RecoveryStep::nothing;
  }
  if (state_ == State::waiting_for_exit) {
    state_ = State::recreating;
    return RecoveryStep::recreate;
  }
  // Before its ProcessFailed (the order is not guaranteed), or a normal exit.
  if (state_ == State::idle) browser_exit_seen_ = true;
  return RecoveryStep::nothing;
}

RecoveryStep EngineRecovery::wait_ended(std::uint64_t wait) {
  if (creating_ || state_ != State::waiting_for_exit || wait != waits_) {
    return RecoveryStep::nothing;
  }
  state_ = State::recreating;
  return RecoveryStep::recreate;
}

void EngineRecovery::step_done() {
  state_ = State::idle;
  browser_exit_seen_ = false;
}

void EngineRecovery::creation_began() {
  creating_ = true;
  held_browser_failure_.reset();
  held_renderer_exit_ = false;
  held_browser_exit_ = false;
}

RecoveryStep EngineRecovery::creation_ended(bool web_view_created) {
  if (!creating_) return RecoveryStep::nothing;
  creating_ = false;
  const auto browser_failure = std::exchange(held_browser_failure_, std::nullopt);
  const bool renderer_exit = std::exchange(held_renderer_exit_, false);
  const bool browser_exit = std::exchange(held_browser_exit_, false);
  if (!web_view_created) return RecoveryStep::nothing;
  step_done();
  // As if they came now, in the order that needs no waiting: the browser's exit (before or after
  // its failure, the runtime does not order them) first, and a browser failure above a renderer's.
  if (browser_exit) browser_exit_seen_ = true;
  if (browser_failure) return browser_failed(*browser_failure);
  if (renderer_exit) {
    state_ = State::reloading;
    return RecoveryStep::reload;
  }
  return RecoveryStep::nothing;
}

}  // namespace larkomir::host
