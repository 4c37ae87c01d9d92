// The recovery decisions, as tables of events at given times and the step each must give.
#include "host/engine_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using larkomir::host::EngineRecovery;
using larkomir::host::ProcessFailure;
using larkomir::host::RecoveryStep;
using Step = RecoveryStep;
using Kind = ProcessFailure;

enum class Event {
  failed,
  browser_exited,
  timer,
  stale_timer,
  done,
  fresh_page,
  creation_began,
  created,
  not_created
};

struct Turn {
  double at_seconds;
  Event event;
  Kind kind;  // for failed
  Step expected;
};

Turn failed(double at, Kind kind, Step expected) {
  return {at, Event::failed, kind, expected};
}
Turn exited(double at, Step expected) {
  return {at, Event::browser_exited, Kind::browser_exited, expected};
}
// The bounded wait's timer of the latest close step, or of the one before it.
Turn timer(double at, Step expected) {
  return {at, Event::timer, Kind::browser_exited, expected};
}
Turn stale_timer(double at) {
  return {at, Event::stale_timer, Kind::browser_exited, Step::nothing};
}
Turn done(double at) {
  return {at, Event::done, Kind::browser_exited, Step::nothing};
}
// The user chose "reload" on the hung page's question.
Turn fresh_page(double at, Step expected) {
  return {at, Event::fresh_page, Kind::browser_exited, expected};
}
// A creation of the web view begins; it ends with the web view, or without one.
Turn began(double at) {
  return {at, Event::creation_began, Kind::browser_exited, Step::nothing};
}
Turn created(double at, Step expected) {
  return {at, Event::created, Kind::browser_exited, expected};
}
Turn not_created(double at) {
  return {at, Event::not_created, Kind::browser_exited, Step::nothing};
}
struct Case {
  const char* name;
  std::vector<Turn> turns;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Recovery : public testing::TestWithParam<Case> {};

TEST_P(Recovery, EachEventGivesItsStep) {
  EngineRecovery recovery("https://app.example/");
  const auto origin = EngineRecovery::Clock::time_point{} + std::chrono::hours(1);
  int index = 0;
  for (const auto& turn : GetParam().turns) {
    const auto now = origin + std::chrono::duration_cast<EngineRecovery::Clock::duration>(
                                  std::chrono::duration<double>(turn.at_seconds));
    Step step = Step::nothing;
    switch (turn.event) {
      case Event::failed:
        step = recovery.process_failed(turn.kind, now);
        break;
      case Event::browser_exited:
        step = recovery.browser_process_exited();
        break;
      case Event::timer:
        step = recovery.wait_ended(recovery.current_wait());
        break;
      case Event::stale_timer:
        step = recovery.wait_ended(recovery.current_wait() - 1);
        break;
      case Event::done:
        recovery.step_done();
        break;
      case Event::fresh_page:
        step = recovery.fresh_page_requested();
        break;
      case Event::creation_began:
        recovery.creation_began();
        break;
      case Event::created:
        step = recovery.creation_ended(true);
        break;
      case Event::not_created:
        step = recovery.creation_ended(false);
        break;
    }
    EXPECT_EQ(step, turn.expected) << "turn " << index;
    ++index;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Recovery,
    testing::Values(
        // The browser process gone: the old controller closed, the new one created once
        // BrowserProcessExited has come.
        Case{"browser_exit_then_exited_event",
             {failed(0, Kind::browser_exited, Step::close), exited(0.1, Step::recreate), done(1)}},
        // The order of the two events is not guaranteed.
        Case{
            "exited_event_first",
            {exited(0, Step::nothing), failed(0.1, Kind::browser_exited, Step::recreate), done(1)}},
        // No BrowserProcessExited: created again once the bounded wait has passed, not before.
        Case{"bounded_wait",
             {failed(0, Kind::browser_exited, Step::close), timer(2.0, Step::recreate),
              exited(2.5, Step::nothing), done(3), timer(3, Step::nothing)}},
        // A timer left from an earlier wait does not end the current one.
        Case{"stale_timer",
             {failed(0, Kind::browser_exited, Step::close), exited(0.1, Step::recreate), done(1),
              failed(10, Kind::browser_exited, Step::close), stale_timer(10.5),
              timer(12, Step::recreate)}},
        // One recovery at a time: the same crash on other web views and other events during it.
        Case{"repeats_during_recovery_ignored",
             {failed(0, Kind::browser_exited, Step::close),
              failed(0.1, Kind::browser_exited, Step::nothing),
              failed(0.1, Kind::render_exited, Step::nothing), exited(0.2, Step::recreate),
              failed(0.3, Kind::browser_exited, Step::nothing), done(1),
              failed(30, Kind::render_exited, Step::reload)}},
        // Three browser failures within a minute end the recovery; spread wider they do not.
        Case{"third_browser_failure_within_a_minute",
             {failed(0, Kind::browser_exited, Step::close), exited(0, Step::recreate), done(1),
              failed(20, Kind::browser_exited, Step::close), exited(20, Step::recreate), done(21),
              failed(59, Kind::browser_exited, Step::give_up)}},
        Case{"three_browser_failures_over_more_than_a_minute",
             {failed(0, Kind::browser_exited, Step::close), exited(0, Step::recreate), done(1),
              failed(40, Kind::browser_exited, Step::close), exited(40, Step::recreate), done(41),
              failed(61, Kind::browser_exited, Step::close), exited(61, Step::recreate), done(62),
              // the window slides: 40, 61, 99 span 59 s
              failed(99, Kind::browser_exited, Step::give_up)}},
        // The main frame's renderer: Reload.
        Case{"renderer_exit",
             {failed(0, Kind::render_exited, Step::reload), done(0.1),
              failed(5, Kind::render_exited, Step::reload)}},
        // A hang is the user's call (hung_page_test): only a warning here, every time.
        Case{"hang_only_warns",
             {failed(0, Kind::render_unresponsive, Step::warn),
              failed(15, Kind::render_unresponsive, Step::warn),
              failed(30, Kind::render_unresponsive, Step::warn)}},
        // A fresh page for a hung one: closed and created again as after a browser failure (the
        // normal exit's BrowserProcessExited, or the bounded wait), but never counted as one.
        Case{"fresh_page_closes_then_recreates",
             {fresh_page(0, Step::close), exited(0.5, Step::recreate), done(1),
              fresh_page(10, Step::close), timer(12, Step::recreate), done(13)}},
        Case{"fresh_pages_are_no_browser_failures",
             {failed(0, Kind::browser_exited, Step::close), exited(0, Step::recreate), done(1),
              fresh_page(5, Step::close), exited(5, Step::recreate), done(6),
              failed(10, Kind::browser_exited, Step::close), exited(10, Step::recreate), done(11),
              fresh_page(15, Step::close), exited(15, Step::recreate), done(16)}},
        Case{"fresh_page_during_a_recovery_adds_nothing",
             {failed(0, Kind::browser_exited, Step::close), fresh_page(0.5, Step::nothing),
              exited(1, Step::recreate), fresh_page(1.5, Step::nothing), done(2),
              fresh_page(3, Step::close), failed(3.5, Kind::browser_exited, Step::nothing)}},
        // The engine may report the events of a web view it is still creating: decided once the
        // web view is there, so that its recovery can act on it (a step dropped then would leave
        // the recovery waiting for ever).
        Case{"events_of_the_web_view_being_created_wait_for_it",
             {began(0), failed(0.1, Kind::browser_exited, Step::nothing), created(0.5, Step::close),
              exited(0.6, Step::recreate), began(1), created(2, Step::nothing),
              failed(10, Kind::render_exited, Step::reload)}},
        Case{"its_exit_and_failure_in_either_order_recreate_at_once",
             {began(0), exited(0.1, Step::nothing),
              failed(0.2, Kind::browser_exited, Step::nothing), created(0.5, Step::recreate),
              began(1), failed(1.1, Kind::browser_exited, Step::nothing),
              exited(1.2, Step::nothing), created(2, Step::recreate)}},
        Case{"its_renderer_exit_reloads_its_other_kinds_warn",
             {began(0), failed(0.1, Kind::render_exited, Step::nothing),
              failed(0.2, Kind::gpu_exited, Step::warn), created(0.5, Step::reload), done(0.6)}},
        // The recreated web view's own browser failing while it is created is its failure, not
        // the one being recovered from; and it counts.
        Case{"during_a_recreation_its_own_failure_recovers_it",
             {failed(0, Kind::browser_exited, Step::close), exited(0.1, Step::recreate), began(1),
              failed(1.5, Kind::browser_exited, Step::nothing), created(2, Step::close),
              exited(2.1, Step::recreate), began(3),
              failed(3.5, Kind::browser_exited, Step::nothing), created(4, Step::give_up)}},
        // A creation that gave no web view makes its events moot; a recreation refused goes on.
        Case{"a_creation_without_a_web_view_makes_them_moot",
             {began(0), failed(0.1, Kind::browser_exited, Step::nothing), not_created(0.5),
              began(1), created(1.5, Step::nothing), failed(5, Kind::browser_exited, Step::close)}},
        Case{"a_refused_recreation_keeps_the_recovery_until_one_succeeds",
             {failed(0, Kind::browser_exited, Step::close), exited(0.1, Step::recreate), began(1),
              not_created(1.5), failed(1.6, Kind::browser_exited, Step::nothing),
              fresh_page(1.7, Step::nothing), began(2), created(3, Step::nothing),
              failed(10, Kind::browser_exited, Step::close)}},
        // Whatever the recovery was at when a creation began (a wait's timer, a fresh page asked
        // for meanwhile), the new web view ends it: nothing left waiting.
        Case{"the_new_web_view_ends_what_came_before_it",
             {fresh_page(0, Step::close), began(1), timer(2, Step::nothing),
              fresh_page(2.5, Step::nothing), created(3, Step::nothing),
              fresh_page(4, Step::close)}},
        // Every other kind, and kinds newer than the program: a warning, nothing else.
        Case{"other_kinds_warn",
             {failed(0, Kind::frame_render_exited, Step::warn),
              failed(0, Kind::utility_exited, Step::warn),
              failed(0, Kind::sandbox_helper_exited, Step::warn),
              failed(0, Kind::gpu_exited, Step::warn),
              failed(0, Kind::ppapi_plugin_exited, Step::warn),
              failed(0, Kind::ppapi_broker_exited, Step::warn),
              failed(0, Kind::unknown_process_exited, Step::warn),
              failed(0, Kind::unknown_kind, Step::warn)}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(Recovery, KindsFromTheRuntimeIncludingFutureOnes) {
  EXPECT_EQ(larkomir::host::process_failure_from(0), Kind::browser_exited);
  EXPECT_EQ(larkomir::host::process_failure_from(1), Kind::render_exited);
  EXPECT_EQ(larkomir::host::process_failure_from(2), Kind::render_unresponsive);
  EXPECT_EQ(larkomir::host::process_failure_from(9), Kind::unknown_process_exited);
  EXPECT_EQ(larkomir::host::process_failure_from(10), Kind::unknown_kind);
  EXPECT_EQ(larkomir::host::process_failure_from(-1), Kind::unknown_kind);
}

}  // namespace
