/*
 * Plays the operating system, the event loop and the web engine in memory, writing calls into one
 * shared log so a test can compare their order across objects. Windows and web views keep
 * references to that log and to lists owned by the fakes that create them, so the fakes must
 * outlive them. Creation functions log the request first, then return a scripted failure or record
 * what was created and hand ownership to the caller. The loop runs on the test's thread with its
 * own clock, so timers take no real time.
 */
#include "fake_platform.h"

#include <algorithm>

namespace larkomir::fakes {
namespace {

class FakeNativeWindow final : public host::NativeWindow {
 public:
  // The destroyed flag is shared with the test's CreatedWindow record: either side can set it, and
  // it stays readable after this object is released.
  FakeNativeWindow(std::vector<std::string>& calls, host::WindowId id,
                   host::WindowEventSink& events, std::shared_ptr<bool> destroyed,
                   std::vector<std::string>& status_lines)
      : calls_(calls),
        id_(id),
        events_(events),
        destroyed_(std::move(destroyed)),
        status_lines_(status_lines) {}
  ~FakeNativeWindow() override { calls_.push_back("release window " + std::to_string(id_)); }
  // Null once destroyed, as IsWindow tells of a destroyed handle.
  void* native_handle() const noexcept override {
    // The object's own address serves as a handle that is unique among living windows; the cast is
    // needed because the method is const and the handle type is not.
    return *destroyed_ ? nullptr : const_cast<FakeNativeWindow*>(this);
  }
  // As DestroyWindow does, WM_DESTROY is reported before destroy returns.
  void destroy() override {
    calls_.push_back("destroy window " + std::to_string(id_));
    *destroyed_ = true;
    // The flag is set before this report, so a handler that asks for the handle already gets null.
    // No member is touched afterwards.
    events_.destroyed(id_);
  }
  void open_window_menu() override { calls_.push_back("window menu " + std::to_string(id_)); }
  void show_status_line(std::string_view line) override {
    calls_.push_back("status line " + std::to_string(id_) + " " + std::string{line});
    status_lines_.emplace_back(line);
  }

 private:
  std::vector<std::string>& calls_;
  host::WindowId id_;
  host::WindowEventSink& events_;
  std::shared_ptr<bool> destroyed_;
  std::vector<std::string>& status_lines_;
};

class FakeWebView final : public host::WebView {
 public:
  FakeWebView(std::vector<std::string>& calls, std::string label,
              std::vector<std::function<void()>>& probes)
      : calls_(calls), label_(std::move(label)), probes_(probes) {}
  ~FakeWebView() override { calls_.push_back("release web view " + label_); }
  void reload() override { calls_.push_back("reload " + label_); }
  void navigate(std::string_view uri) override {
    calls_.push_back("navigate " + label_ + " " + std::string{uri});
  }
  void close() override { calls_.push_back("close web view " + label_); }
  void probe(std::function<void()> answered) override {
    calls_.push_back("probe " + label_);
    // The callback is kept in the engine's list and not called here, so a probe stays unanswered
    // until the test calls it, even if the view has been released by then.
    probes_.push_back(std::move(answered));
  }

 private:
  std::vector<std::string>& calls_;
  std::string label_;
  std::vector<std::function<void()>>& probes_;
};

}  // namespace

// Each turn runs one item and starts again from the top: a posted task first, then a user event,
// then a timer. Tasks posted by an event therefore finish before the next event. The quit code is
// never cleared, so a run after quit returns it at once.
int FakeLoop::run() {
  calls_.push_back("run loop");
  ++runs;
  running = true;
  while (!quit_code_) {
    if (run_task()) continue;
    if (!user_events.empty()) {
      auto event = std::move(user_events.front());
      user_events.pop_front();
      event();
    } else if (!run_timer()) {
      running = false;
      return idle_loop_code;
    }
  }
  running = false;
  return *quit_code_;
}

// Tasks again come before timers, and the quit code is only read here, so a quit made inside a
// nested pump also ends the outer run.
void FakeLoop::pump(bool timers) {
  while (!quit_code_ && (run_task() || (timers && run_timer()))) {
  }
}

bool FakeLoop::run_task() {
  if (tasks_.empty()) return false;
  auto task = std::move(tasks_.front());
  // Removed before it runs, because the task may pump the loop itself and would otherwise find
  // itself at the front again.
  tasks_.pop_front();
  task();
  return true;
}

bool FakeLoop::run_timer() {
  if (delayed_.empty()) return false;
  // The map is sorted by due time, and timers due at the same moment keep the order they were
  // posted in.
  auto [due, delayed] = std::move(*delayed_.begin());
  delayed_.erase(delayed_.begin());
  // The clock never goes back. A timer posted at 0 for 100 ms moves it to 100, but if the test had
  // already advanced it to 250, it stays at 250.
  now_ = std::max(now_, due);
  calls_.push_back("timer " + std::to_string(delayed.delay.count()) + " ms");
  delayed.task();
  return true;
}

void FakeLoop::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  delayed_.emplace(now_ + delay, Delayed{delay, std::move(task)});
}

void FakeLoop::quit(int exit_code) {
  calls_.push_back("quit loop " + std::to_string(exit_code));
  // Only stores the code: the task that called quit still finishes, and the loop stops at its next
  // check. A later call replaces the code.
  quit_code_ = exit_code;
}

host::DpiAwarenessFunctions FakeOperatingSystem::dpi_awareness_functions() {
  calls_.push_back("dpi awareness");
  // Only the first of the three functions is supplied, and it reports success. It captures this
  // object, so it must not be called after the fake is gone.
  return {.set_process_dpi_awareness_context =
              [this](std::intptr_t context) {
                calls_.push_back("SetProcessDpiAwarenessContext " + std::to_string(context));
                return true;
              },
          .set_process_dpi_awareness = {},
          .set_process_dpi_aware = {}};
}

std::expected<std::unique_ptr<host::EventLoop>, host::Error>
FakeOperatingSystem::create_event_loop() {
  calls_.push_back("create event loop");
  if (event_loop_failure) return std::unexpected(*event_loop_failure);
  auto created = std::make_unique<FakeLoop>(calls_);
  // A plain pointer for the test; the caller owns the loop, so it is valid only while the caller
  // keeps it.
  loop = created.get();
  return created;
}

std::expected<std::unique_ptr<host::NativeWindow>, host::Error> FakeOperatingSystem::create_window(
    host::WindowId id, const host::WindowSpec& spec,
    const std::optional<host::CenteredPlacement>& placement, host::WindowEventSink& events) {
  calls_.push_back("create window " + spec.label);
  if (window_failure) return std::unexpected(*window_failure);
  // Recorded before the window is made, because the window takes its destroyed flag from this
  // record. A scripted failure leaves no record.
  windows.push_back({id, spec, placement, &events});
  auto window = std::make_unique<FakeNativeWindow>(calls_, id, events, windows.back().destroyed,
                                                   status_lines);
  windows.back().handle = window->native_handle();
  return window;
}

std::optional<host::Path> FakeOperatingSystem::current_executable() {
  calls_.push_back("current executable");
  return executable;
}

void FakeOperatingSystem::set_environment_variable(std::string_view name, const host::Path& value) {
  calls_.push_back("set environment " + std::string(name));
  environment[std::string(name)] = value;
}

std::optional<std::string> FakeOperatingSystem::locale_name(std::uint32_t lcid,
                                                            std::uint32_t flags) {
  // Any other flag value fails the lookup, so a caller that forgets the flag gets no name even for
  // a listed language.
  if (flags != host::locale_allow_neutral_names) return std::nullopt;
  const auto found = locale_names.find(lcid);
  if (found == locale_names.end()) return std::nullopt;
  return found->second;
}

host::QuestionAnswer FakeOperatingSystem::ask(void* owner, const host::Question& question) {
  calls_.push_back("ask " + question.instruction);
  questions.push_back(question);
  question_owners.push_back(owner);
  // Must be set before while_asked runs, since dismiss_question does nothing unless a question is
  // open. A dismissal from there overrides the scripted answer, and the flag is reset for each new
  // question.
  question_open = true;
  question_dismissed = false;
  if (while_asked) while_asked();
  question_open = false;
  calls_.push_back("question closed");
  return question_dismissed ? std::nullopt : answer;
}

void FakeOperatingSystem::dismiss_question() {
  if (!question_open) return;
  calls_.push_back("dismiss question");
  question_dismissed = true;
}

void FakeOperatingSystem::exit_process(int exit_code) {
  calls_.push_back("exit process " + std::to_string(exit_code));
  exit_codes.push_back(exit_code);
  throw ProcessExit{exit_code};
}

bool FakeWebEngine::find_runtime(const std::optional<host::Path>& fixed_folder) {
  calls_.push_back("find runtime");
  runtime_looked_for_in = fixed_folder;
  return runtime_installed;
}

void FakeWebEngine::show_missing_runtime_notice(void* owner) {
  calls_.push_back("missing runtime notice");
  ++notices;
  notice_owners.push_back(owner);
}

std::expected<std::unique_ptr<host::WebView>, host::Error> FakeWebEngine::create_web_view(
    host::NativeWindow& window, const host::WebViewSpec& spec,
    const host::EngineStartValues& values, host::WebViewEventSink& events) {
  calls_.push_back("create web view " + spec.label);
  if (each_creation) each_creation();
  if (while_creating) while_creating(events);
  // These failures are used up before any others and return without calling during_create. They
  // still count as creations: with two of them and one later failure, creations 1 and 2 fail here
  // and creation 3 takes the later one.
  if (!first_failures.empty()) {
    ++creations;
    auto failure = std::move(first_failures.front());
    first_failures.pop_front();
    return std::unexpected(std::move(failure));
  }
  // With no first failures, creation 1 raises the count to 1 and passes, and creation 2 is the
  // earliest that can fail here.
  if (++creations > 1 && !later_failures.empty()) {
    auto failure = std::move(later_failures.front());
    later_failures.pop_front();
    return std::unexpected(std::move(failure));
  }
  if (during_create) {
    during_create();
    // The engine's nested wait ends when its window is gone, with the creation given up.
    if (window.native_handle() == nullptr && !completes_after_window_destroyed) {
      calls_.push_back("web view creation interrupted " + spec.label);
      return std::unexpected(host::Error(host::ErrorKind::webview, "interrupted"));
    }
  }
  // Unlike the queued failures this one is not used up, so it repeats until the test clears it.
  if (web_view_failure) return std::unexpected(*web_view_failure);
  // Recorded before after_create runs, so that callback can already reach the new view's event
  // sink.
  web_views.push_back({spec, values, &events});
  if (after_create) after_create();
  return std::make_unique<FakeWebView>(calls_, spec.label, probes);
}

}  // namespace larkomir::fakes
