// A scripted stand-in for the Windows layers: it records what the host core asks of it, in order,
// and lets a test raise the events that Windows and the engine would.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/platform.h"

namespace larkomir::fakes {

// Thrown by exit_process, which must not return: the test catches it where the process would end.
struct ProcessExit {
  int code;
};

// The code run() returns when nothing is left to do and nobody called quit: a real loop would
// wait for ever.
inline constexpr int idle_loop_code = -999;

class FakeLoop final : public host::EventLoop {
 public:
  explicit FakeLoop(std::vector<std::string>& calls) : calls_(calls) {}
  void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
  int run() override;
  void quit(int exit_code) override;
  // Recorded; run once nothing else is left, in the order they are due, each moving the loop's
  // clock on to its time.
  void post_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  // The loop's own clock: it stands still but for the timers' times, and `advance`.
  std::chrono::steady_clock::time_point now() const override { return now_; }
  void advance(std::chrono::milliseconds time) { now_ += time; }
  // As a nested message pump (the engine's while it creates, a dialog's) dispatches the loop's
  // messages: the posted tasks, and with `timers` the timers too, until none is left or quit was
  // called. The user's events stay queued.
  void pump(bool timers = false);

  // Events the test raises once the loop has nothing else to do, one per idle turn.
  std::deque<std::function<void()>> user_events;
  bool running = false;
  int runs = 0;

 private:
  // The next posted task, or the timer due first; false when there is none.
  bool run_task();
  bool run_timer();

  std::vector<std::string>& calls_;
  std::deque<std::function<void()>> tasks_;
  struct Delayed {
    std::chrono::milliseconds delay;
    std::function<void()> task;
  };
  std::multimap<std::chrono::steady_clock::time_point, Delayed> delayed_;
  std::chrono::steady_clock::time_point now_{};
  std::optional<int> quit_code_;
};

class FakeFileSystem final : public host::FileSystem {
 public:
  bool exists(const host::Path& path) override { return existing.contains(path); }
  std::error_code create_directories(const host::Path& path) override {
    created.push_back(path);
    if (!failure) existing.insert(path);
    return failure;
  }
  std::set<host::Path> existing;
  std::vector<host::Path> created;
  std::error_code failure;
};

struct CreatedWindow {
  host::WindowId id;
  host::WindowSpec spec;
  std::optional<host::CenteredPlacement> placement;
  host::WindowEventSink* events;
  // Set by destroy(), or by the test for a window destroyed by other means.
  std::shared_ptr<bool> destroyed = std::make_shared<bool>(false);
  void* handle = nullptr;  // its native_handle() while it exists
};

class FakeOperatingSystem final : public host::OperatingSystem {
 public:
  explicit FakeOperatingSystem(std::vector<std::string>& calls) : calls_(calls) {}

  host::DpiAwarenessFunctions dpi_awareness_functions() override;
  std::expected<std::unique_ptr<host::EventLoop>, host::Error> create_event_loop() override;
  host::MonitorInfo primary_monitor() override { return monitor; }
  std::optional<host::Rect> overlapped_window_frame() override { return frame; }
  std::expected<std::unique_ptr<host::NativeWindow>, host::Error> create_window(
      host::WindowId id, const host::WindowSpec& spec,
      const std::optional<host::CenteredPlacement>& placement,
      host::WindowEventSink& events) override;
  std::optional<host::Path> current_executable() override;
  void set_environment_variable(std::string_view name, const host::Path& value) override;
  std::expected<host::Path, std::string> local_app_data() override { return local_app_data_folder; }
  std::optional<host::Path> program_files_x86() override { return program_files_x86_folder; }
  host::FileSystem& file_system() override { return files; }
  std::uint16_t user_default_ui_language() override { return ui_language; }
  std::optional<std::string> locale_name(std::uint32_t lcid, std::uint32_t flags) override;
  // Records "ask <instruction>", runs while_asked (the user's and the engine's events while the
  // question is open), then gives `answer`, or nullopt when the question was dismissed meanwhile.
  host::QuestionAnswer ask(void* owner, const host::Question& question) override;
  void dismiss_question() override;
  bool running_as_local_system() override { return local_system; }
  void exit_process(int exit_code) override;

  // Settings.
  std::function<void()> while_asked;
  host::QuestionAnswer answer;
  std::optional<host::Error> event_loop_failure;
  std::optional<host::Error> window_failure;
  bool local_system = false;
  host::MonitorInfo monitor{1.0, {0, 0, 1920, 1040}};
  std::optional<host::Rect> frame = host::Rect{-8, -31, 8, 8};
  std::optional<host::Path> executable = host::Path("/opt/larkomir/Larkomir.exe");
  std::expected<host::Path, std::string> local_app_data_folder =
      host::Path("/home/user/AppData/Local");
  std::optional<host::Path> program_files_x86_folder = host::Path("C:\\Program Files (x86)");
  FakeFileSystem files;
  std::uint16_t ui_language = 0x0419;
  std::map<std::uint32_t, std::string> locale_names{{0x0419, "ru-RU"}};

  // Records.
  std::vector<host::Question> questions;
  // The windows' status lines as shown, in order ("" when hidden).
  std::vector<std::string> status_lines;
  std::vector<void*> question_owners;
  bool question_open = false;
  bool question_dismissed = false;
  FakeLoop* loop = nullptr;
  std::vector<CreatedWindow> windows;
  std::map<std::string, host::Path> environment;
  std::vector<int> exit_codes;

 private:
  std::vector<std::string>& calls_;
};

struct CreatedWebView {
  host::WebViewSpec spec;
  host::EngineStartValues values;
  host::WebViewEventSink* events;
};

class FakeWebEngine final : public host::WebEngine {
 public:
  explicit FakeWebEngine(std::vector<std::string>& calls) : calls_(calls) {}
  bool find_runtime(const std::optional<host::Path>& fixed_folder) override;
  void show_missing_runtime_notice(void* owner) override;
  std::expected<std::unique_ptr<host::WebView>, host::Error> create_web_view(
      host::NativeWindow& window, const host::WebViewSpec& spec,
      const host::EngineStartValues& values, host::WebViewEventSink& events) override;

  bool runtime_installed = true;
  std::optional<host::Path> runtime_looked_for_in;  // find_runtime's fixed folder
  std::optional<host::Error> web_view_failure;
  // Called as each creation begins, whatever its outcome (e.g. to let the loop's clock run on).
  std::function<void()> each_creation;
  // Called once a web view has been created, e.g. to queue the user's next events.
  std::function<void()> after_create;
  // Called as each creation begins, before its outcome, with the creation's event sink: the
  // engine reporting the new web view's events while it is being created.
  std::function<void(host::WebViewEventSink&)> while_creating;
  // Called while the web view is being created, as the engine's nested message pump would
  // dispatch the user's events. A window destroyed meanwhile interrupts the creation, unless
  // the engine's completion had already arrived.
  std::function<void()> during_create;
  bool completes_after_window_destroyed = false;
  // Failures of the creations after the first, in order (a recreation after a crash).
  std::deque<host::Error> later_failures;
  // Failures of the first creations, in order (a start meeting a held folder).
  std::deque<host::Error> first_failures;
  int creations = 0;
  int notices = 0;
  std::vector<void*> notice_owners;
  // The probes the web views were asked to run, not yet answered: calling one is the page
  // answering.
  std::vector<std::function<void()>> probes;
  std::vector<CreatedWebView> web_views;

 private:
  std::vector<std::string>& calls_;
};

// Both layers with one log of calls, in the order they were made.
struct FakePlatform {
  std::vector<std::string> calls;
  FakeOperatingSystem windows{calls};
  FakeWebEngine engine{calls};
  [[nodiscard]] host::Platform platform() { return {windows, engine}; }
};

}  // namespace larkomir::fakes
