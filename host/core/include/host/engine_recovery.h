// What the host does when one of the engine's processes fails (ProcessFailed) or the browser
// process exits (BrowserProcessExited). The engine layer reports the events and carries the steps
// out, never inside the event's handler; time is handed in, so the decisions run without a clock.
//
// The engine pumps messages while it creates a web view, and the seam lets it report the new web
// view's events before the creation returns (every event of the web view before is gone by then:
// its subscriptions go with it). Such an event concerns a web view the host cannot act on yet, so
// it is held, and decided once the creation has given the web view; a creation that gave none
// makes it moot. A step decided before the creation began concerns the web view it replaces: the
// host drops it, and the creation's end leaves the recovery as the new web view finds it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/page_place.h"

namespace larkomir::host {

// COREWEBVIEW2_PROCESS_FAILED_KIND, and a kind newer than this program.
enum class ProcessFailure : std::uint8_t {
  browser_exited,
  render_exited,  // the main frame's renderer
  render_unresponsive,
  frame_render_exited,
  utility_exited,
  sandbox_helper_exited,
  gpu_exited,
  ppapi_plugin_exited,
  ppapi_broker_exited,
  unknown_process_exited,
  unknown_kind,
};

// The runtime's numeric kind; any value the program does not know is unknown_kind.
[[nodiscard]] ProcessFailure process_failure_from(std::int32_t kind) noexcept;

enum class RecoveryStep : std::uint8_t {
  nothing,   // ignored: a recovery runs already, or nothing is needed
  warn,      // a warning through the logging facade; the runtime recovers by itself
  reload,    // Reload the page
  close,     // close the old controller, then wait for BrowserProcessExited or the deadline
  recreate,  // a new environment and controller by the start's own path, then recovery_page()
  give_up,   // the start failure report, then the failed start's exit
};

class EngineRecovery {
 public:
  using Clock = std::chrono::steady_clock;

  // How long a closed web view waits for BrowserProcessExited before it is created again.
  static constexpr Clock::duration browser_exit_wait = std::chrono::seconds(2);
  // Three browser failures within this time end the recovery.
  static constexpr Clock::duration failure_window = std::chrono::minutes(1);
  static constexpr int failures_to_give_up = 3;

  explicit EngineRecovery(std::string start_url) : place_(std::move(start_url)) {}

  // Where the user is: the navigations the rule allowed, their completions and the document's
  // own moves are reported there.
  [[nodiscard]] PagePlace& place() noexcept { return place_; }
  [[nodiscard]] const PagePlace& place() const noexcept { return place_; }

  [[nodiscard]] RecoveryStep process_failed(ProcessFailure kind, Clock::time_point now);
  // The user asked for a fresh page (a hung page, which a reload may not bring back): the web view
  // is closed and created again as after a browser failure, which this is not counted as.
  // Nothing while a recovery runs.
  [[nodiscard]] RecoveryStep fresh_page_requested();
  // BrowserProcessExited: the old browser process and its hold on the data folder are gone.
  [[nodiscard]] RecoveryStep browser_process_exited();
  // The bounded wait that began with the close step numbered `wait` is over (the loop's timer).
  // A timer of an earlier wait changes nothing.
  [[nodiscard]] RecoveryStep wait_ended(std::uint64_t wait);
  // The step was carried out: the page reloaded.
  void step_done();

  // A creation of the web view begins: until it ends, the process events are held.
  void creation_began();
  // It ended, with a web view or without one. With one, the recovery is over (a recreated web
  // view is the step carried out) and the held events are decided now: the step for the new web
  // view. Without one, the held events are dropped and the recovery stays as it was (a recreation
  // is tried again).
  [[nodiscard]] RecoveryStep creation_ended(bool web_view_created);

  [[nodiscard]] bool recovering() const noexcept { return state_ != State::idle; }
  // The number of the latest close step, for its timer.
  [[nodiscard]] std::uint64_t current_wait() const noexcept { return waits_; }
  // Where a recreated web view goes: the user's place in the page (PagePlace::current).
  [[nodiscard]] const std::string& recovery_page() const noexcept { return place_.current(); }

 private:
  enum class State : std::uint8_t { idle, reloading, waiting_for_exit, recreating };

  [[nodiscard]] RecoveryStep browser_failed(Clock::time_point now);

  PagePlace place_;
  State state_ = State::idle;
  bool browser_exit_seen_ = false;  // BrowserProcessExited before its ProcessFailed
  // The process events of the web view being created.
  bool creating_ = false;
  std::optional<Clock::time_point> held_browser_failure_;
  bool held_renderer_exit_ = false;
  bool held_browser_exit_ = false;
  std::uint64_t waits_ = 0;
  Clock::time_point failures_[failures_to_give_up]{};
  int failure_count_ = 0;
};

}  // namespace larkomir::host
