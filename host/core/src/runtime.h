// The running host: its event loop, its windows and their web views. Internal to the core.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/app.h"
#include "host/config.h"
#include "host/engine_creation_retry.h"
#include "host/engine_recovery.h"
#include "host/hung_page.h"
#include "host/platform.h"
#include "host/start.h"

namespace larkomir::host {

class WebViewEventDecisions;

// The WebView2 Runtime the host starts its web views on.
struct EngineRuntime {
  bool found = false;
  std::optional<Path> fixed_folder;  // a fixed runtime folder; none: the installed runtime
};

class Runtime final : public WindowEventSink {
 public:
  Runtime(Config config, Platform platform, std::unique_ptr<EventLoop> loop,
          EngineRuntime engine_runtime, EngineFailureReport engine_failure_report = {});
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Runs the loop; once it runs, creates the configured start-up windows and calls `hook`.
  // Returns the loop's exit code.
  [[nodiscard]] int run(StartupHook hook);
  // Web views first, then their windows.
  void release_windows() noexcept;

  [[nodiscard]] std::expected<WebViewWindow, Error> create_window(WindowSpec window,
                                                                  WebViewSpec webview);

  void close_requested(WindowId id) override;
  void destroyed(WindowId id) override;
  void session_ending() override;

 private:
  struct Window;

  void run_startup(const StartupHook& hook);
  Window* find(WindowId id);
  // What every dialog and message about the window is owned by, so that it stays in front of the
  // window and a second start that brings the window forward brings it too: the window's native
  // handle while the window exists, else null.
  [[nodiscard]] void* message_owner(WindowId id);
  std::unique_ptr<Window> take(WindowId id);
  // True when the window's web view is still being created: marks it closed, destroying it first
  // when `destroy`.
  bool closed_while_creating(WindowId id, bool destroy);
  void retire(std::unique_ptr<Window> window);
  void exit_when_no_window_is_left();
  // Carries out a recovery step for the window's web view, on the loop.
  void recover(WindowId id, RecoveryStep step);
  // `retry`: the scheduled retry whose time has come; nothing happens unless it may begin.
  void recreate_web_view(Window& window, std::optional<std::uint64_t> retry = std::nullopt);
  // Schedules the next creation of the window's web view after it failed with `error`; the
  // verdict that ends the retries when they are over.
  [[nodiscard]] std::optional<CreationVerdict> retry_creation_later(Window& window,
                                                                    const Error& error);
  // What the creation's retries need to know of this process.
  [[nodiscard]] ProcessFacts process_facts();
  // The window's line while its data folder is waited for, shown or hidden as the retries say.
  void show_folder_wait(Window& window);
  // The program's own message for a creation that ended with `end`, owned by the window; returns
  // when it is closed (the window may be gone by then).
  void tell_creation_end(Window& window, CreationEnd end);
  // Posts end_failed_start.
  void report_and_exit(WindowId id, const Error& failure, CreationEnd end = CreationEnd::failed);
  // The failed start's end: the engine's objects go, then the program's own message for `end`
  // (owned by the window, while it exists) or the start failure report, then the exit with 1.
  // While another question is open, it is closed and the end is carried out once it has gone
  // (returning meanwhile).
  void end_failed_start(WindowId id, const Error& failure, CreationEnd end);
  // Carries out a step of the window's hung page, on the loop.
  void on_hang(WindowId id, HungPage::Step step);
  // Tells the user why the service's page did not come (a certificate error); "retry" navigates
  // to `uri` again.
  void explain_certificate_error(WindowId id, const std::string& uri,
                                 std::int32_t web_error_status);
  // Puts a question owned by the window; nullopt, not shown, while another question is open. The
  // window may be gone when this returns.
  [[nodiscard]] QuestionAnswer ask(Window& window, const Question& question);
  [[nodiscard]] std::expected<std::unique_ptr<WebView>, Error> create_web_view(
      Window& window, const WebViewSpec& spec);

  Config config_;
  Platform platform_;
  std::unique_ptr<EventLoop> loop_;
  EngineRuntime engine_runtime_;
  EngineFailureReport engine_failure_report_;
  std::vector<NavigationRule> component_rules_;  // the host's components add none
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<Window>> retired_;
  WindowId next_id_ = 1;
  bool exit_requested_ = false;
  std::optional<WindowId> question_window_;  // the window whose question is open
  struct PendingEnd {
    WindowId window;
    Error failure;
    CreationEnd end;
  };
  std::optional<PendingEnd> pending_end_;  // due while a question was open
  bool ending_ = false;                    // the failed start's end is under way
  // A web view of the start could not be created after its window was shown: the user is told
  // before the failed start's exit. The missing runtime has its own notice and is not kept here.
  std::optional<Error> web_view_creation_failure_;
};

}  // namespace larkomir::host
