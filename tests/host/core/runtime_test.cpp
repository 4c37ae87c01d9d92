// The host's start, windows and end, driven through the fake platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "host/certificate_error.h"
#include "host/engine_creation_retry.h"
#include "host/logging.h"
#include "host/start.h"

namespace {

using testing::ElementsAre;
using Calls = std::vector<std::string>;

// For addresses known to be good: value() fails the test with an exception if one doesn't parse.
url::Url parsed(std::string_view address) {
  return url::parse(address).value();
}

class HostStart : public testing::Test {
 protected:
  larkomir::fakes::FakePlatform platform;
  larkomir::host::Config config;
  int hook_calls = 0;
  bool loop_was_running = false;
  std::optional<larkomir::host::Error> build_error;
  std::vector<std::string> start_reports;  // what the failure report was shown with
  std::vector<void*> start_report_owners;  // and the window that owned it

  // A hook that builds one window "main" with `configure` applied to its builder.
  larkomir::host::StartupHook building_main(
      std::function<larkomir::host::WebViewWindowBuilder(larkomir::host::WebViewWindowBuilder)>
          configure = nullptr) {
    return
        [this, configure](larkomir::host::App& app) -> std::expected<void, larkomir::host::Error> {
          ++hook_calls;
          // Sampled before the window is built, to show that the loop already runs when the hook
          // is entered. The null check covers a loop that was never created.
          loop_was_running = platform.windows.loop != nullptr && platform.windows.loop->running;
          auto builder = larkomir::host::WebViewWindowBuilder(
              app, "main", larkomir::host::ExternalUrl{parsed("https://example.com/")});
          if (configure) builder = configure(std::move(builder));
          auto window = std::move(builder).build();
          // The error is passed on, so a window that can't be built makes the hook itself fail.
          if (!window) return std::unexpected(window.error());
          return {};
        };
  }

  // Starts the host; returns the exit code it ended the process with.
  std::optional<int> start(larkomir::host::StartupHook hook) {
    try {
      build_error = larkomir::host::start(
          larkomir::host::Builder{}
              .setup(std::move(hook))
              .engine_failure_report([this](const larkomir::host::Error& error, void* owner) {
                start_reports.push_back(error.describe());
                start_report_owners.push_back(owner);
              }),
          std::move(config), platform.platform());
    } catch (const larkomir::fakes::ProcessExit& exit) {
      return exit.code;
    }
    return std::nullopt;
  }

  // Queues a user event that the loop raises once it has nothing else to do.
  void then(std::function<void(larkomir::fakes::FakePlatform&)> event) {
    // Takes effect only through with_events(), and only if called before the hook runs, since that
    // is when the list is handed to the loop.
    pending_events.push_back(std::move(event));
  }
  std::vector<std::function<void(larkomir::fakes::FakePlatform&)>> pending_events;

  // The events are queued from inside the hook because the loop is there by then. They go in
  // before the wrapped hook builds its window, which is why events must look up the window when
  // they run, not when they are made.
  larkomir::host::StartupHook with_events(larkomir::host::StartupHook hook) {
    return [this, hook](larkomir::host::App& app) {
      for (auto& event : pending_events) {
        platform.windows.loop->user_events.push_back([this, event] { event(platform); });
      }
      return hook(app);
    };
  }

  // These three look at the first window or web view and throw if there is none yet, so they
  // belong inside an event or after the start. In tests with startup windows the first one is not
  // "main".
  larkomir::host::WindowEventSink& window_events() {
    return *platform.windows.windows.at(0).events;
  }
  larkomir::host::WebViewEventSink& web_view_events() {
    return *platform.engine.web_views.at(0).events;
  }
  larkomir::host::WindowId window_id() { return platform.windows.windows.at(0).id; }
};

// The record ends at "create event loop": the runtime isn't looked for and no loop runs. The
// missing exit code shows that the error went back to the caller without ending the process.
TEST_F(HostStart, BuildFailureComesBackBeforeAnyEventAndTheHookNeverRuns) {
  platform.windows.event_loop_failure =
      larkomir::host::Error(larkomir::host::ErrorKind::runtime, "no message queue");
  EXPECT_EQ(start(building_main()), std::nullopt);
  ASSERT_TRUE(build_error.has_value());
  EXPECT_EQ(build_error->describe(), "runtime error: no message queue");
  EXPECT_EQ(hook_calls, 0);
  EXPECT_THAT(platform.calls, ElementsAre("dpi awareness", "SetProcessDpiAwarenessContext -4",
                                          "create event loop"));
}

TEST_F(HostStart, BuildsInOrderThenCallsTheHookOnceWithTheLoopRunning) {
  const auto exit_code = start(building_main());
  EXPECT_EQ(hook_calls, 1);
  EXPECT_TRUE(loop_was_running);
  EXPECT_EQ(exit_code,
            larkomir::fakes::idle_loop_code);  // the fake loop ran dry: nobody closed the window
  // The order is the contract: DPI awareness comes before the event loop, the runtime is found
  // before the loop runs, and the window exists before its web view. At the end the web view is
  // released before the window that holds it, and both before the process exits.
  EXPECT_THAT(platform.calls,
              ElementsAre("dpi awareness", "SetProcessDpiAwarenessContext -4", "create event loop",
                          "find runtime", "run loop", "create window main", "create web view main",
                          "release web view main", "release window 1",
                          "exit process " + std::to_string(larkomir::fakes::idle_loop_code)));
}

// The variable alone would not do: an elevated process's loader ignores it. So the folder is
// also where the runtime is looked for and what every environment is created with.
TEST_F(HostStart, FixedRuntimeFolderIsSetFirstAndHandedToTheEngineItself) {
  config.packaging.web_view_install_mode = larkomir::host::FixedRuntime{"runtime"};
  static_cast<void>(start(building_main()));
  ASSERT_GE(platform.calls.size(), 3U);
  EXPECT_EQ(platform.calls[0], "current executable");
  EXPECT_EQ(platform.calls[1], "set environment WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
  const larkomir::host::Path folder("/opt/larkomir/runtime");
  EXPECT_EQ(platform.windows.environment.at("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"), folder);
  EXPECT_EQ(platform.engine.runtime_looked_for_in, folder);
  ASSERT_EQ(platform.engine.web_views.size(), 1U);
  EXPECT_EQ(platform.engine.web_views[0].values.environment.browser_executable_folder, folder);
}

TEST_F(HostStart, FixedRuntimeFolderIsKeptForAWebViewCreatedAgain) {
  config.packaging.web_view_install_mode = larkomir::host::FixedRuntime{"runtime"};
  then([](auto& fake) {
    auto& events = *fake.engine.web_views.at(0).events;
    events.process_failed(0);  // COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED
    events.browser_process_exited();
  });
  static_cast<void>(start(with_events(building_main())));
  ASSERT_EQ(platform.engine.web_views.size(), 2U);
  EXPECT_EQ(platform.engine.web_views[1].values.environment.browser_executable_folder,
            larkomir::host::Path("/opt/larkomir/runtime"));
}

TEST_F(HostStart, OtherInstallModesLeaveTheEnvironmentAndTheEngineAlone) {
  config.packaging.web_view_install_mode = larkomir::host::DownloadBootstrapper{};
  static_cast<void>(start(building_main()));
  EXPECT_TRUE(platform.windows.environment.empty());
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "current executable"), 0);
  EXPECT_EQ(platform.engine.runtime_looked_for_in, std::nullopt);
  ASSERT_EQ(platform.engine.web_views.size(), 1U);
  EXPECT_EQ(platform.engine.web_views[0].values.environment.browser_executable_folder,
            std::nullopt);
}

TEST_F(HostStart, HookFailureEndsTheProcessAtOnceWithCode1) {
  const auto exit_code =
      start([this](larkomir::host::App&) -> std::expected<void, larkomir::host::Error> {
        ++hook_calls;
        return std::unexpected(
            larkomir::host::Error(larkomir::host::ErrorKind::setup, "no window"));
      });
  // Checked by name and by number: the name ties the test to the host's constant, the number keeps
  // the constant from changing unnoticed for whoever reads the exit code.
  EXPECT_EQ(exit_code, larkomir::host::startup_hook_failure_exit_code);
  EXPECT_EQ(larkomir::host::startup_hook_failure_exit_code, 1);
  EXPECT_EQ(hook_calls, 1);
  // The start didn't return the hook's error; it ended the process, unlike a failure to build the
  // loop.
  EXPECT_EQ(build_error, std::nullopt);
  EXPECT_TRUE(start_reports.empty());  // no window was shown
}

TEST_F(HostStart, ClosingTheLastWindowStopsTheLoopWith0AndEndsTheProcessWith0) {
  then([this](larkomir::fakes::FakePlatform&) { window_events().close_requested(window_id()); });
  const auto exit_code = start(with_events(building_main()));
  EXPECT_EQ(exit_code, 0);
  // The last five calls show the order of a close: the web view goes first, then the window is
  // destroyed, and only then is the loop told to quit with 0. The window object itself is released
  // after the loop has stopped.
  const Calls tail(platform.calls.end() - 5, platform.calls.end());
  EXPECT_THAT(tail, ElementsAre("release web view main", "destroy window 1", "quit loop 0",
                                "release window 1", "exit process 0"));
}

// Here no close was asked for; the notice that the window is gone must be enough to count it out
// and stop the loop.
TEST_F(HostStart, WindowDestroyedByOtherMeansAlsoEndsWith0) {
  then([this](larkomir::fakes::FakePlatform&) { window_events().destroyed(window_id()); });
  EXPECT_EQ(start(with_events(building_main())), 0);
}

TEST_F(HostStart, EndOfSessionEndsWith0AtOnceWithoutClosingTheWindow) {
  then([this](larkomir::fakes::FakePlatform&) { window_events().session_ending(); });
  // Queued behind the first event, so it would run only if the loop took another turn.
  then(
      [](larkomir::fakes::FakePlatform&) { FAIL() << "the loop went on after the session ended"; });
  EXPECT_EQ(start(with_events(building_main())), 0);
  // Nothing between the window's creation and the end (the fake's releases after it are the test's
  // own unwinding: a real process is gone by then).
  const auto end = std::find(platform.calls.begin(), platform.calls.end(), "exit process 0");
  ASSERT_NE(end, platform.calls.end());
  EXPECT_EQ(*std::prev(end), "create web view main");
}

// Destroying only the web view would leave an empty frame; the request is ignored instead.
TEST_F(HostStart, PageAskingToCloseItsWindowIsIgnored) {
  then([this](larkomir::fakes::FakePlatform&) { web_view_events().close_requested(); });
  const auto exit_code = start(with_events(building_main()));
  EXPECT_EQ(exit_code, larkomir::fakes::idle_loop_code);  // still running when the events ran out
  const Calls expected_tail{"release web view main", "release window 1",
                            "exit process " + std::to_string(larkomir::fakes::idle_loop_code)};
  // No "quit loop" and no "destroy window 1" before the releases: these come from the fake loop
  // running dry, not from the page's request.
  EXPECT_EQ(Calls(platform.calls.end() - 3, platform.calls.end()), expected_tail);
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "destroy window 1"), 0);
}

TEST_F(HostStart, MissingRuntimeShowsTheNoticeAndFailsTheBuild) {
  platform.engine.runtime_installed = false;
  const auto exit_code = start(building_main());
  EXPECT_EQ(platform.engine.notices, 1);
  // In front of the empty window it is about, which a second start brings forward with it.
  EXPECT_EQ(platform.engine.notice_owners,
            std::vector<void*>{platform.windows.windows.at(0).handle});
  EXPECT_TRUE(platform.engine.web_views.empty());
  EXPECT_EQ(exit_code, 1);
  EXPECT_TRUE(start_reports.empty());  // the notice said it
}

// The engine waits for its AcceleratorKeyPressed handler: the answer comes at once, and the window
// menu opens afterwards, from the loop; other keys stay the engine's and open nothing.
TEST_F(HostStart, AltSpaceOpensTheWindowMenuAfterTheHandlerAndOtherKeysStayTheEngines) {
  namespace kind = larkomir::host::key_event_kind;
  std::vector<bool> handled;
  std::vector<std::size_t> calls_when_answered;
  then([&](larkomir::fakes::FakePlatform&) {
    for (const larkomir::host::AcceleratorKey key :
         {larkomir::host::AcceleratorKey{kind::key_down, 0x74, false, false},        // F5
          larkomir::host::AcceleratorKey{kind::system_key_down, 0x20, true, false},  // Alt+Space
          larkomir::host::AcceleratorKey{kind::system_key_down, 0x79, false, false}}) {  // F10
      handled.push_back(web_view_events().accelerator_key_pressed(key));
      calls_when_answered.push_back(platform.calls.size());
    }
  });
  static_cast<void>(start(with_events(building_main())));
  EXPECT_EQ(handled, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "window menu 1"), 1);
  const auto menu = std::find(platform.calls.begin(), platform.calls.end(), "window menu 1");
  ASSERT_EQ(calls_when_answered.size(), 3U);
  EXPECT_GE(static_cast<std::size_t>(menu - platform.calls.begin()), calls_when_answered.back());
}

// The hook keeps both errors and still returns success, so the start goes on and the errors can be
// compared as the hook saw them. The second attempt uses the same label on purpose: were it still
// taken, its error would be a window error and not the same io error.
TEST_F(HostStart, BuildErrorsReachTheHookUnchanged) {
  std::vector<std::string> seen;
  auto recording = [&](larkomir::host::App& app) -> std::expected<void, larkomir::host::Error> {
    auto window = larkomir::host::WebViewWindowBuilder(
                      app, "main", larkomir::host::ExternalUrl{parsed("https://e.com/")})
                      .build();
    if (!window) seen.push_back(window.error().describe());
    auto again = larkomir::host::WebViewWindowBuilder(
                     app, "main", larkomir::host::ExternalUrl{parsed("https://e.com/")})
                     .build();
    if (!again) seen.push_back(again.error().describe());
    return {};
  };
  platform.windows.files.failure = std::make_error_code(std::errc::read_only_file_system);
  static_cast<void>(start(recording));
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0], "io error: " + platform.windows.files.failure.message());
  // The failed window was released and is not counted: its label is free again.
  EXPECT_EQ(seen[1], seen[0]);
}

// The first pass of the loop builds the window and the second finds the label taken. The hook
// swallows the error, so this is a refusal of one window and not of the start.
TEST_F(HostStart, SecondWindowWithTheSameLabelIsAWindowError) {
  std::optional<larkomir::host::Error> second;
  static_cast<void>(
      start([&](larkomir::host::App& app) -> std::expected<void, larkomir::host::Error> {
        for (int i = 0; i < 2; ++i) {
          auto window = larkomir::host::WebViewWindowBuilder(
                            app, "main", larkomir::host::ExternalUrl{parsed("https://e.com/")})
                            .build();
          if (!window) second = window.error();
        }
        return {};
      }));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->kind(), larkomir::host::ErrorKind::window);
}

TEST_F(HostStart, WindowGetsTheConfiguredDefaultIconAndACentredPlacement) {
  config.default_window_icon = larkomir::host::Icon{std::vector<std::uint8_t>(16, 0xAB), 2, 2};
  platform.windows.monitor = {1.5, {0, 0, 2880, 1680}};
  platform.windows.frame = larkomir::host::Rect{-11, -45, 11, 11};
  // The requested size is logical and is scaled by the monitor's 1.5: 1360 × 1.5 = 2040 and 860 ×
  // 1.5 = 1290. Centring counts the frame too: across, 2040 + 11 + 11 = 2062, and (2880 - 2062) /
  // 2 = 409.
  static_cast<void>(start(building_main([](larkomir::host::WebViewWindowBuilder builder) {
    return std::move(builder).inner_size(1360, 860).center();
  })));
  ASSERT_EQ(platform.windows.windows.size(), 1U);
  const auto& created = platform.windows.windows[0];
  EXPECT_EQ(created.spec.icon, (larkomir::host::Icon{std::vector<std::uint8_t>(16, 0xAB), 2, 2}));
  ASSERT_TRUE(created.placement.has_value());
  EXPECT_EQ(created.placement->client_size, (larkomir::host::PhysicalSize{2040, 1290}));
  EXPECT_EQ(created.placement->position, (larkomir::host::PhysicalPoint{409, 172}));
}

// Without center() no placement is worked out, so the position is left to the platform.
TEST_F(HostStart, UncentredWindowHasNoPlacement) {
  static_cast<void>(start(building_main()));
  ASSERT_EQ(platform.windows.windows.size(), 1U);
  EXPECT_EQ(platform.windows.windows[0].placement, std::nullopt);
}

TEST_F(HostStart, WebViewIsStartedWithTheDataFolderLanguageAndSettings) {
  config.identity.identifier = "ru.larkomir.desktop";
  static_cast<void>(start(building_main([](larkomir::host::WebViewWindowBuilder builder) {
    return std::move(builder).zoom_hotkeys_enabled(true);
  })));
  ASSERT_EQ(platform.engine.web_views.size(), 1U);
  const auto& values = platform.engine.web_views[0].values;
  // The identifier names the last part of the data folder, so changing it would make the program
  // start with a new, empty profile.
  EXPECT_EQ(values.environment.user_data_folder,
            larkomir::host::Path("/home/user/AppData/Local/ru.larkomir.desktop"));
  EXPECT_EQ(values.environment.language, "ru-RU");
  // The `true` is the zoom_hotkeys_enabled(true) from the builder above; the whole settings value
  // is compared, so a setting that differs in any other way fails too.
  EXPECT_EQ(values.settings, larkomir::host::engine_settings(true));
  EXPECT_EQ(platform.engine.web_views[0].spec.url, "https://example.com/");
}

TEST_F(HostStart, WebViewEventsApplyTheWindowsPredicateTheBridgeAndDownloads) {
  std::optional<std::string> answer;
  // Both flags start as the opposite of what is expected, so the test also fails if the event
  // never runs.
  bool cancelled_elsewhere = false;
  bool cancelled_home = true;
  larkomir::host::DownloadDecision download;
  then([&](larkomir::fakes::FakePlatform&) {
    cancelled_home = web_view_events().navigation_starting("https://example.com/next");
    cancelled_elsewhere = web_view_events().navigation_starting("https://elsewhere.example/");
    answer = web_view_events().web_message_received(
        R"({"id":1,"module":"window","operation":"set_title"})", "https://example.com/page");
    download = web_view_events().download_starting("https://example.com/f.pdf", "C:\\D\\f.pdf");
  });
  static_cast<void>(
      start(with_events(building_main([](larkomir::host::WebViewWindowBuilder builder) {
        return std::move(builder).on_navigation([](const url::Url& address) {
          return address.hostname() == "example.com" ? larkomir::host::NavigationAnswer::allow
                                                     : larkomir::host::NavigationAnswer::refuse;
        });
      }))));
  EXPECT_FALSE(cancelled_home);
  EXPECT_TRUE(cancelled_elsewhere);
  // The whole text is compared: the request's id comes back, and the keys stand in alphabetical
  // order, as nlohmann::json writes them by default.
  EXPECT_EQ(answer, R"({"error":"Command set_title not allowed by ACL","id":1,"ok":false})");
  EXPECT_EQ(download, (larkomir::host::DownloadDecision{false, std::nullopt, true}));
}

// Creation order tells the story: index 0 is the configured window and index 1 the hook's. The
// last value in the entry asks for centring, which is why the splash window has a placement.
TEST_F(HostStart, ConfiguredStartupWindowsAreBuiltBeforeTheHook) {
  config.host.startup_windows = {
      {"splash", "Splash", "https://example.com/splash", {400, 300}, true}};
  static_cast<void>(start(building_main()));
  ASSERT_EQ(platform.windows.windows.size(), 2U);
  EXPECT_EQ(platform.windows.windows[0].spec.label, "splash");
  EXPECT_EQ(platform.windows.windows[0].spec.title, "Splash");
  EXPECT_TRUE(platform.windows.windows[0].placement.has_value());
  EXPECT_EQ(platform.engine.web_views[0].spec.url, "https://example.com/splash");
  EXPECT_EQ(platform.windows.windows[1].spec.label, "main");
}

TEST_F(HostStart, StartupWindowThatCannotBeBuiltIsFatalLikeAFailingHook) {
  // The address is text until the window is built, so the bad one shows up only then. The hook is
  // not reached, and the exit code is the one a failing hook gives.
  config.host.startup_windows = {{"splash", "Splash", "not an address", {400, 300}, false}};
  EXPECT_EQ(start(building_main()), 1);
  EXPECT_EQ(hook_calls, 0);
}

// The engine pumps messages while it creates the web view: the close button, Alt+F4 or the window
// destroyed by other means arrive before create_web_view returns.
struct CloseDuringCreation {
  const char* name;
  bool close_button;          // close_requested twice (the user insists); else destroyed
  bool engine_still_creates;  // the completion had arrived: the engine returns a web view
};

class HostStartClosedDuringCreation : public HostStart,
                                      public testing::WithParamInterface<CloseDuringCreation> {};

// The fake engine calls during_create in the middle of creating the web view, so the host gets the
// close while its own call to the engine is still on the stack. Whatever the combination, the hook
// has run once, the window is released once, the loop is stopped once, and the exit code is 0
// although no usable window came of it.
TEST_P(HostStartClosedDuringCreation, WindowGoesAtOnceAndTheProcessEndsWith0) {
  const auto& param = GetParam();
  platform.engine.completes_after_window_destroyed = param.engine_still_creates;
  // Runs inside the hook's build, after the window was created, so the window's sink and id can
  // already be looked up.
  platform.engine.during_create = [this, &param] {
    if (param.close_button) {
      window_events().close_requested(window_id());
      window_events().close_requested(window_id());
    } else {
      *platform.windows.windows.at(0).destroyed = true;
      window_events().destroyed(window_id());
    }
  };
  const auto exit_code = start(building_main());
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(hook_calls, 1);
  const auto count = [this](const std::string& call) {
    return std::count(platform.calls.begin(), platform.calls.end(), call);
  };
  // Two close requests must give a single destroy, and a window that is already gone must not be
  // destroyed again.
  EXPECT_EQ(count("destroy window 1"), param.close_button ? 1 : 0);
  EXPECT_EQ(count("release window 1"), 1);
  // If the engine returned a web view after all, it has no window to live in and has to be
  // released; if not, there is nothing to release.
  EXPECT_EQ(count("release web view main"), param.engine_still_creates ? 1 : 0);
  EXPECT_EQ(count("quit loop 0"), 1);
  if (param.close_button) {
    // Destroyed inside the engine's wait, not once the creation has ended.
    const auto destroyed =
        std::find(platform.calls.begin(), platform.calls.end(), "destroy window 1");
    const auto created =
        std::find(platform.calls.begin(), platform.calls.end(), "create web view main");
    // The positions are iterators into the same record, so "less than" means "happened earlier".
    // The destroy has to come before the interruption, since the window's going is what ends the
    // engine's wait.
    EXPECT_LT(created, destroyed);
    if (!param.engine_still_creates) {
      EXPECT_LT(destroyed, std::find(platform.calls.begin(), platform.calls.end(),
                                     "web view creation interrupted main"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostStartClosedDuringCreation,
    testing::Values(CloseDuringCreation{"close_button", true, false},
                    CloseDuringCreation{"close_button_after_completion", true, true},
                    CloseDuringCreation{"destroyed", false, false},
                    CloseDuringCreation{"destroyed_after_completion", false, true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A failed creation with the window still open remains a failed start, and the user who saw the
// window is shown the report with the engine's error, in front of that window.
TEST_F(HostStart, WebViewFailureWithoutACloseIsAReportedFailedStart) {
  platform.engine.web_view_failure =
      larkomir::host::Error(larkomir::host::ErrorKind::webview, "E_FAIL");
  platform.engine.during_create = [] {};
  EXPECT_EQ(start(building_main()), 1);
  EXPECT_EQ(platform.engine.creations, 2);  // tried once more
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "release window 1"), 1);
  EXPECT_EQ(start_reports, (std::vector<std::string>{"webview error: E_FAIL"}));
  EXPECT_EQ(start_report_owners, std::vector<void*>{platform.windows.windows.at(0).handle});
}

// The previous instance's engine still holds the data folder: waited for with the window shown,
// and the page starts once it is free.
TEST_F(HostStart, FirstCreationMeetingAHeldFolderStartsOnceItIsFree) {
  const larkomir::host::Error held(larkomir::host::ErrorKind::webview, "busy",
                                   larkomir::host::folder_in_use_status);
  platform.engine.first_failures = {held, held, held};
  EXPECT_EQ(start(building_main()), larkomir::fakes::idle_loop_code);  // started, still running
  EXPECT_TRUE(start_reports.empty());
  EXPECT_EQ(platform.engine.creations, 4);
  ASSERT_EQ(platform.engine.web_views.size(), 1U);
  EXPECT_EQ(platform.engine.web_views[0].spec.url, "https://example.com/");
  const auto& calls = platform.calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer 250 ms"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer 500 ms"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "timer 1000 ms"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "destroy window 1"), 0);
  // The window says what it waits for from the first refusal until the page comes.
  const std::string shown = "status line 1 " + std::string{larkomir::host::folder_wait_line};
  const auto line = std::find(calls.begin(), calls.end(), shown);
  ASSERT_NE(line, calls.end());
  EXPECT_EQ(std::find(calls.begin(), line, "timer 250 ms"), line);  // before the first pause
  EXPECT_EQ(platform.windows.status_lines,
            (std::vector<std::string>{std::string{larkomir::host::folder_wait_line}, ""}));
}

// Held past the limit: the program's own message, owned by the window, in place of the start
// failure report; the retries' time is the loop's, the creations' own included.
TEST_F(HostStart, FolderHeldPastTheLimitIsToldByItsOwnMessage) {
  config.identity.product_name = "Ларкомир";
  config.identity.identifier = "ru.larkomir.desktop";
  const larkomir::host::Error held(larkomir::host::ErrorKind::webview, "busy",
                                   larkomir::host::folder_in_use_status);
  platform.engine.first_failures.assign(100, held);
  platform.engine.each_creation = [this] {
    platform.windows.loop->advance(std::chrono::milliseconds{400});
  };
  EXPECT_EQ(start(building_main()), 1);
  EXPECT_TRUE(start_reports.empty());
  ASSERT_EQ(platform.windows.questions.size(), 1U);
  EXPECT_EQ(platform.windows.questions[0].instruction,
            "Данные приложения заняты другой копией веб-движка");
  EXPECT_NE(
      platform.windows.questions[0].content.find("«/home/user/AppData/Local/ru.larkomir.desktop»"),
      std::string::npos);
  EXPECT_NE(platform.windows.question_owners[0], nullptr);
  // 0.4 s a creation: refused at 0.4, 1.05, 1.95 s, then every 1.4 s, the last 30.4 s after the
  // first.
  EXPECT_EQ(platform.engine.creations, 24);
  // The line goes before the message that says the wait is over.
  EXPECT_EQ(platform.windows.status_lines,
            (std::vector<std::string>{std::string{larkomir::host::folder_wait_line}, ""}));
  const auto hidden = std::find(platform.calls.begin(), platform.calls.end(), "status line 1 ");
  EXPECT_LT(hidden - platform.calls.begin(),
            std::find(platform.calls.begin(), platform.calls.end(),
                      "ask Данные приложения заняты другой копией веб-движка") -
                platform.calls.begin());
}

// As SYSTEM the runtime refuses to start whatever it answers: told at once, never retried.
TEST_F(HostStart, RunningAsSystemIsToldAtOnce) {
  const larkomir::host::Error held(larkomir::host::ErrorKind::webview, "busy",
                                   larkomir::host::folder_in_use_status);
  platform.engine.first_failures = {held, held};
  platform.windows.local_system = true;
  EXPECT_EQ(start(building_main()), 1);
  EXPECT_TRUE(start_reports.empty());
  EXPECT_EQ(platform.engine.creations, 1);
  ASSERT_EQ(platform.windows.questions.size(), 1U);
  EXPECT_EQ(platform.windows.questions[0].instruction, "Приложение запущено от имени системы");
  EXPECT_NE(platform.windows.question_owners[0], nullptr);
  EXPECT_TRUE(platform.windows.status_lines.empty());
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "release window 1"), 1);
}

// The user gives up waiting: the close ends the program with 0, and the pending retry finds no
// window to create a web view for.
TEST_F(HostStart, ClosingWhileTheStartWaitsForAHeldFolderEndsWith0) {
  const larkomir::host::Error held(larkomir::host::ErrorKind::webview, "busy",
                                   larkomir::host::folder_in_use_status);
  platform.engine.first_failures = {held};
  then([this](larkomir::fakes::FakePlatform&) { window_events().close_requested(window_id()); });
  EXPECT_EQ(start(with_events(building_main())), 0);
  EXPECT_TRUE(start_reports.empty());
  // The close comes while the retry is still pending, and the count stays at the one refused
  // attempt.
  EXPECT_EQ(platform.engine.creations, 1);
  EXPECT_TRUE(platform.engine.web_views.empty());
}

// Any other failure is tried once more, from a new environment, and succeeds there.
TEST_F(HostStart, FirstCreationFailingOnceStartsOnTheSecondTry) {
  // The same kind of error as a held folder but without the status, so it falls under the rule of
  // one more try, and success there leaves no trace for the user.
  platform.engine.first_failures = {
      larkomir::host::Error(larkomir::host::ErrorKind::webview, "E_FAIL")};
  EXPECT_EQ(start(building_main()), larkomir::fakes::idle_loop_code);
  EXPECT_TRUE(start_reports.empty());
  EXPECT_EQ(platform.engine.creations, 2);
  EXPECT_EQ(platform.engine.web_views.size(), 1U);
}

TEST_F(HostStart, DataFolderFailureAfterTheWindowWasShownIsReported) {
  platform.windows.files.failure = std::make_error_code(std::errc::read_only_file_system);
  EXPECT_EQ(start(building_main()), 1);
  EXPECT_EQ(start_reports,
            (std::vector<std::string>{"io error: " + platform.windows.files.failure.message()}));
  EXPECT_EQ(start_report_owners, std::vector<void*>{nullptr});  // the window went before it
}

// The engine's processes failing while the program runs: the steps are taken on the loop, after
// the event's handler has returned.
class EngineRecoveryRun : public HostStart {
 protected:
  std::vector<std::string> reports;
  std::vector<void*> report_owners;
  // Applied to the main window's builder.
  std::function<larkomir::host::WebViewWindowBuilder(larkomir::host::WebViewWindowBuilder)>
      configure_main;

  // `events` as the loop's next user event; `afterwards`, if any, as the one after it, once the
  // steps they caused have run.
  std::optional<int> run_with(
      std::function<void(larkomir::host::WebViewEventSink&)> events,
      std::function<void(larkomir::fakes::FakePlatform&)> afterwards = nullptr) {
    then([events, this](larkomir::fakes::FakePlatform&) { events(web_view_events()); });
    if (afterwards) then(std::move(afterwards));
    auto builder =
        larkomir::host::Builder{}
            .setup(with_events(building_main(configure_main)))
            .engine_failure_report([this](const larkomir::host::Error& error, void* owner) {
              reports.push_back(error.describe());
              report_owners.push_back(owner);
            });
    try {
      build_error =
          larkomir::host::start(std::move(builder), std::move(config), platform.platform());
    } catch (const larkomir::fakes::ProcessExit& exit) {
      return exit.code;
    }
    return std::nullopt;
  }
  long count(const std::string& call) const {
    return std::count(platform.calls.begin(), platform.calls.end(), call);
  }
  std::vector<std::string> calls_from(const std::string& first) const {
    const auto found = std::find(platform.calls.begin(), platform.calls.end(), first);
    return {found, platform.calls.end()};
  }
};

// The numbers WebView2 uses for its kinds of process failure; the sink takes them as the engine
// sends them.
constexpr std::int32_t browser_exited = 0;
constexpr std::int32_t render_exited = 1;
constexpr std::int32_t render_unresponsive = 2;

// Only a navigation that completed successfully moves the page to return to. "orders" did and
// "unfinished" was merely started, so the new web view opens "orders".
TEST_F(EngineRecoveryRun, BrowserProcessExitRecreatesTheWebViewOnTheCommittedPage) {
  run_with([](larkomir::host::WebViewEventSink& events) {
    EXPECT_FALSE(events.navigation_starting("https://example.com/orders"));
    events.navigation_completed(true);
    EXPECT_FALSE(events.navigation_starting("https://example.com/unfinished"));
    events.process_failed(browser_exited);
    events.browser_process_exited();
  });
  ASSERT_EQ(platform.engine.web_views.size(), 2U);
  EXPECT_EQ(platform.engine.web_views[1].spec.url, "https://example.com/orders");
  // The same sink, so the same rules, bridge and downloads.
  EXPECT_EQ(platform.engine.web_views[1].events, platform.engine.web_views[0].events);
  const auto from_close = calls_from("close web view main");
  ASSERT_GE(from_close.size(), 4U);
  // Created again once BrowserProcessExited came, before the bounded wait ended.
  EXPECT_EQ(Calls(from_close.begin(), from_close.begin() + 4),
            (Calls{"close web view main", "release web view main", "create web view main",
                   "timer 2000 ms"}));
}

// The two events may come in either order. Here the browser is known to be gone when the failure
// arrives, so there is no exit to wait for and the old web view is simply dropped.
TEST_F(EngineRecoveryRun, BrowserProcessExitedFirstReleasesTheOldWebViewBeforeTheNewOne) {
  run_with([](larkomir::host::WebViewEventSink& events) {
    events.browser_process_exited();
    events.process_failed(browser_exited);
  });
  ASSERT_EQ(platform.engine.web_views.size(), 2U);
  const auto from_release = calls_from("release web view main");
  ASSERT_GE(from_release.size(), 2U);
  EXPECT_EQ(from_release[1], "create web view main");
  EXPECT_EQ(count("close web view main"), 0);  // released at once, nothing to wait for
}

// If the exit event never comes, the wait's end is what brings the web view back. No navigation
// had completed, so it opens the window's start address.
TEST_F(EngineRecoveryRun, WithoutBrowserProcessExitedTheBoundedWaitRecreatesOnTheStartPage) {
  run_with([](larkomir::host::WebViewEventSink& events) {
    events.process_failed(browser_exited);
    // A second report for a recovery already under way must not begin another: one close and one
    // new web view in all.
    events.process_failed(browser_exited);  // the same crash reported again
  });
  ASSERT_EQ(platform.engine.web_views.size(), 2U);
  EXPECT_EQ(platform.engine.web_views[1].spec.url, "https://example.com/");
  EXPECT_EQ(count("close web view main"), 1);
  // Everything after the timer is listed, so an extra creation would show. The exit code is
  // written out here and has to match the fake's idle_loop_code.
  EXPECT_EQ(calls_from("timer 2000 ms"),
            (Calls{"timer 2000 ms", "release web view main", "create web view main",
                   "release web view main", "release window 1", "exit process -999"}));
}

// A dead renderer is reloaded without asking, since there is nothing left to wait for. The single
// hang report that follows adds neither a reload nor a question.
TEST_F(EngineRecoveryRun, RendererExitReloadsAndASingleHangReportOnlyWarns) {
  run_with([](larkomir::host::WebViewEventSink& events) {
    events.process_failed(render_exited);
    events.process_failed(render_unresponsive);
  });
  EXPECT_EQ(count("reload main"), 1);
  EXPECT_EQ(platform.windows.questions.size(), 0U);
}

// A hang reported twice is put to the user; what happens is their answer's, or the page's.
class HungPageRun : public EngineRecoveryRun {
 protected:
  // The reports give warn, ask and nothing in turn. Tests choose the user's answer through
  // platform.windows.answer, or act while the question is up through while_asked, and must set
  // these before calling this. The result is the process's exit code.
  std::optional<int> hang_twice() {
    config.identity.product_name = "Ларкомир";
    return run_with([](larkomir::host::WebViewEventSink& events) {
      events.process_failed(render_unresponsive);
      events.process_failed(render_unresponsive);
      events.process_failed(render_unresponsive);  // while the question is open
    });
  }
};

// "Reload" brings a fresh page: a hung renderer may not come back by Reload, so the web view is
// closed and created again on the page the user was on, as after a browser failure.
TEST_F(HungPageRun, TheQuestionIsOwnedByTheWindowAndReloadCreatesAFreshWebView) {
  config.identity.product_name = "Ларкомир";
  platform.windows.answer = 1;
  run_with([](larkomir::host::WebViewEventSink& events) {
    EXPECT_FALSE(events.navigation_starting("https://example.com/orders"));
    events.navigation_completed(true);
    events.process_failed(render_unresponsive);
    events.process_failed(render_unresponsive);
  });
  ASSERT_EQ(platform.windows.questions.size(), 1U);
  EXPECT_EQ(platform.windows.questions[0].caption, "Ларкомир");
  EXPECT_EQ(platform.windows.questions[0].instruction, "Страница не отвечает");
  ASSERT_EQ(platform.windows.question_owners.size(), 1U);
  EXPECT_NE(platform.windows.question_owners[0], nullptr);
  const auto from_probe = calls_from("probe main");
  ASSERT_GE(from_probe.size(), 2U);
  EXPECT_EQ(from_probe[1], "ask Страница не отвечает");
  EXPECT_EQ(count("reload main"), 0);
  EXPECT_EQ(calls_from("question closed"),
            (Calls{"question closed", "close web view main", "timer 2000 ms",
                   "release web view main", "create web view main", "release web view main",
                   "release window 1", "exit process -999"}));
  ASSERT_EQ(platform.engine.web_views.size(), 2U);
  EXPECT_EQ(platform.engine.web_views[1].spec.url, "https://example.com/orders");
  EXPECT_EQ(platform.engine.web_views[1].events, platform.engine.web_views[0].events);
}

TEST_F(HungPageRun, WaitingReloadsNothing) {
  platform.windows.answer = 0;
  hang_twice();
  EXPECT_EQ(platform.windows.questions.size(), 1U);
  EXPECT_EQ(count("reload main"), 0);
}

// No choice counts as waiting: a reload could lose unsaved data, so it takes the explicit button.
TEST_F(HungPageRun, ClosingTheQuestionWithoutAChoiceReloadsNothing) {
  platform.windows.answer = std::nullopt;
  hang_twice();
  EXPECT_EQ(platform.windows.questions.size(), 1U);
  EXPECT_EQ(count("reload main"), 0);
}

TEST_F(HungPageRun, APageThatAnswersAgainClosesTheQuestionWithoutAReload) {
  platform.windows.answer = 1;  // what the user would have chosen, had the page not answered
  // Called while the question is open. Running the stored probe callback plays the part of the
  // page coming back to life.
  platform.windows.while_asked = [this] {
    ASSERT_EQ(platform.engine.probes.size(), 1U);
    platform.engine.probes[0]();
  };
  hang_twice();
  EXPECT_EQ(count("dismiss question"), 1);
  EXPECT_EQ(count("reload main"), 0);
}

// The close has to take the question down with it; left open, it would hold up the end of the
// program.
TEST_F(HungPageRun, ClosingTheWindowWhileAskedEndsWithZero) {
  platform.windows.while_asked = [this] {
    auto& window = platform.windows.windows[0];
    window.events->close_requested(window.id);
  };
  EXPECT_EQ(hang_twice(), 0);
  EXPECT_EQ(count("dismiss question"), 1);
  EXPECT_EQ(count("reload main"), 0);
}

// A certificate error of the service's own top-level navigation is explained once per failed
// navigation, whichever of its two reports comes first; "retry" navigates to the address that
// failed. Frames, resources, other origins and earlier navigations stay silent.
using SinkEvents = std::function<void(larkomir::host::WebViewEventSink&)>;

struct CertificateCase {
  const char* name;
  SinkEvents events;
  SinkEvents afterwards;  // the loop's next event, once the question has been answered
  std::size_t answer;
  std::size_t questions;
  long retries;  // navigations to https://example.com/orders
};

void PrintTo(const CertificateCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr std::int32_t certificate_expired = 2;
constexpr std::size_t close_button = 1;

void start_orders(larkomir::host::WebViewEventSink& events) {
  EXPECT_FALSE(events.navigation_starting("https://example.com/orders"));
}
void orders_certificate_error(larkomir::host::WebViewEventSink& events) {
  events.server_certificate_error("https://example.com/orders", certificate_expired);
}
// The runtime's documented order: the failed completion, then the certificate error.
void orders_fail_as_documented(larkomir::host::WebViewEventSink& events) {
  start_orders(events);
  events.navigation_completed(false);
  orders_certificate_error(events);
}

class CertificateQuestionRun : public EngineRecoveryRun,
                               public testing::WithParamInterface<CertificateCase> {};

TEST_P(CertificateQuestionRun, AskedOncePerFailedNavigationAndRetriedOnRequest) {
  config.identity.product_name = "Ларкомир";
  platform.windows.answer = GetParam().answer;
  configure_main = [](larkomir::host::WebViewWindowBuilder builder) {
    return std::move(builder).on_navigation([](const url::Url& address) {
      return address.hostname() == "example.com" ? larkomir::host::NavigationAnswer::allow
                                                 : larkomir::host::NavigationAnswer::refuse;
    });
  };
  const auto& afterwards = GetParam().afterwards;
  run_with(GetParam().events,
           afterwards ? [this, afterwards](
                            larkomir::fakes::FakePlatform&) { afterwards(web_view_events()); }
                      : std::function<void(larkomir::fakes::FakePlatform&)>{});
  ASSERT_EQ(platform.windows.questions.size(), GetParam().questions);
  for (const auto& question : platform.windows.questions) {
    EXPECT_EQ(question.caption, "Ларкомир");
    EXPECT_EQ(question.instruction, "Не удалось установить защищённое соединение");
    EXPECT_NE(question.content.find("сервера example.com: срок действия"), std::string::npos);
  }
  EXPECT_EQ(count("navigate main https://example.com/orders"), GetParam().retries);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CertificateQuestionRun,
    testing::Values(
        CertificateCase{"completion_first_as_documented", orders_fail_as_documented, nullptr,
                        larkomir::host::certificate_retry_button, 1, 1},
        CertificateCase{"certificate_error_first",
                        [](larkomir::host::WebViewEventSink& events) {
                          start_orders(events);
                          orders_certificate_error(events);
                          events.navigation_completed(false);
                        },
                        nullptr, larkomir::host::certificate_retry_button, 1, 1},
        CertificateCase{"close_retries_nothing", orders_fail_as_documented, nullptr, close_button,
                        1, 0},
        // The same navigation's error again, after its completion or before it: a resource's.
        CertificateCase{"reported_again_after_the_completion",
                        [](larkomir::host::WebViewEventSink& events) {
                          start_orders(events);
                          orders_certificate_error(events);
                          events.navigation_completed(false);
                          orders_certificate_error(events);
                        },
                        nullptr, close_button, 1, 0},
        CertificateCase{"reported_twice_after_the_completion",
                        [](larkomir::host::WebViewEventSink& events) {
                          orders_fail_as_documented(events);
                          orders_certificate_error(events);
                        },
                        nullptr, close_button, 1, 0},
        // The retry fails again: its own question.
        CertificateCase{"each_failed_retry_asks_again", orders_fail_as_documented,
                        orders_fail_as_documented, larkomir::host::certificate_retry_button, 2, 2},
        CertificateCase{"no_navigation_under_way",
                        [](larkomir::host::WebViewEventSink& events) {
                          events.server_certificate_error("https://example.com/frame", 5);
                        },
                        nullptr, close_button, 0, 0},
        CertificateCase{"a_resource_of_another_origin",
                        [](larkomir::host::WebViewEventSink& events) {
                          start_orders(events);
                          events.server_certificate_error("https://cdn.example.net/app.js", 5);
                          events.navigation_completed(false);
                          events.server_certificate_error("https://cdn.example.net/app.js", 5);
                        },
                        nullptr, close_button, 0, 0},
        CertificateCase{"a_resource_of_a_page_that_loaded",
                        [](larkomir::host::WebViewEventSink& events) {
                          start_orders(events);
                          events.navigation_completed(true);
                          orders_certificate_error(events);
                        },
                        nullptr, close_button, 0, 0},
        CertificateCase{"a_navigation_another_has_followed",
                        [](larkomir::host::WebViewEventSink& events) {
                          start_orders(events);
                          events.navigation_completed(false);
                          EXPECT_FALSE(events.navigation_starting("https://example.com/home"));
                          orders_certificate_error(events);
                        },
                        nullptr, close_button, 0, 0}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The user's place follows the document through a single-page application's own moves, where the
// navigation rule allows them, and a browser failure brings the user back there. A navigation that
// becomes a download (DownloadStarting and a completion with CONNECTION_ABORTED, in either order)
// moves nothing and asks nothing.
class PlaceRun : public EngineRecoveryRun, public testing::WithParamInterface<bool> {};

TEST_P(PlaceRun, RecoveryComesBackToWhereTheUserWas) {
  const bool download_completes_first = GetParam();
  configure_main = [](larkomir::host::WebViewWindowBuilder builder) {
    return std::move(builder).on_navigation([](const url::Url& address) {
      return address.hostname() == "example.com" ? larkomir::host::NavigationAnswer::allow
                                                 : larkomir::host::NavigationAnswer::refuse;
    });
  };
  larkomir::host::DownloadDecision download;
  run_with([&](larkomir::host::WebViewEventSink& events) {
    EXPECT_FALSE(events.navigation_starting("https://example.com/deck"));
    events.source_changed("https://example.com/deck", true);
    events.history_changed("https://example.com/deck");
    events.navigation_completed(true);
    events.source_changed("https://example.com/deck#slide-20", false);
    events.history_changed("https://example.com/deck/20/notes");  // pushState
    // Addresses the rule refuses, or none read, are no place.
    events.history_changed("about:blank");
    events.source_changed("https://elsewhere.example/", false);
    events.source_changed("", false);
    EXPECT_FALSE(events.navigation_starting("https://example.com/files/deck.pdf"));
    if (download_completes_first) events.navigation_completed(false);
    download = events.download_starting("https://example.com/files/deck.pdf", "C:\\D\\deck.pdf");
    if (!download_completes_first) events.navigation_completed(false);
    events.process_failed(browser_exited);
    events.browser_process_exited();
  });
  EXPECT_FALSE(download.cancel);
  EXPECT_TRUE(platform.windows.questions.empty());
  ASSERT_EQ(platform.engine.web_views.size(), 2U);
  EXPECT_EQ(platform.engine.web_views[1].spec.url, "https://example.com/deck/20/notes");
}

INSTANTIATE_TEST_SUITE_P(DownloadOrders, PlaceRun, testing::Bool(), [](const auto& case_info) {
  return std::string(case_info.param ? "download_completed_first" : "download_started_first");
});

// A failed re-creation is no browser failure: tried once more, then reported as it is.
TEST_F(EngineRecoveryRun, RecreationFailingTwiceShowsItsErrorAndEndsAsAFailedStart) {
  platform.engine.later_failures = {
      larkomir::host::Error(larkomir::host::ErrorKind::webview, "E_FAIL"),
      larkomir::host::Error(larkomir::host::ErrorKind::webview, "E_FAIL")};
  const auto exit_code = run_with([](larkomir::host::WebViewEventSink& events) {
    events.process_failed(browser_exited);
    events.browser_process_exited();
  });
  EXPECT_EQ(exit_code, larkomir::host::startup_hook_failure_exit_code);
  EXPECT_EQ(reports, (std::vector<std::string>{"webview error: E_FAIL"}));
  // The window is still there, empty: the report is owned by it and stays in front of it.
  EXPECT_EQ(report_owners, std::vector<void*>{platform.windows.windows.at(0).handle});
  EXPECT_EQ(platform.engine.creations, 3);
}

// The old browser still holds the data folder: waited for, however many refusals, no report.
TEST_F(EngineRecoveryRun, HeldDataFolderIsWaitedForWithoutCountingAsFailures) {
  const larkomir::host::Error held(larkomir::host::ErrorKind::webview, "busy",
                                   larkomir::host::folder_in_use_status);
  platform.engine.later_failures = {held, held, held, held};
  const auto exit_code = run_with([](larkomir::host::WebViewEventSink& events) {
    events.process_failed(browser_exited);
    events.browser_process_exited();
  });
  EXPECT_EQ(exit_code, larkomir::fakes::idle_loop_code);  // recovered, still running
  EXPECT_TRUE(reports.empty());
  // Two short pauses, then once a second; 2 s is the wait for the old browser's exit.
  EXPECT_EQ(count("timer 250 ms"), 1);
  EXPECT_EQ(count("timer 500 ms"), 1);
  EXPECT_EQ(count("timer 1000 ms"), 2);
  EXPECT_EQ(count("timer 2000 ms"), 1);
  EXPECT_EQ(platform.engine.creations, 6);
  EXPECT_EQ(platform.windows.status_lines,
            (std::vector<std::string>{std::string{larkomir::host::folder_wait_line}, ""}));
}

// While the old web view is closed and the new one not yet asked for, the window closes at once.
TEST_F(EngineRecoveryRun, CloseDuringTheWaitEndsWith0WithoutAnotherWebView) {
  const auto exit_code = run_with(
      [](larkomir::host::WebViewEventSink& events) { events.process_failed(browser_exited); },
      [this](larkomir::fakes::FakePlatform&) { window_events().close_requested(window_id()); });
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(platform.engine.web_views.size(), 1U);
  EXPECT_EQ(calls_from("close web view main"),
            (Calls{"close web view main", "release web view main", "destroy window 1",
                   "quit loop 0", "release window 1", "exit process 0"}));
}

TEST_F(EngineRecoveryRun, CloseDuringTheRecreationEndsWith0) {
  platform.engine.during_create = [this] {
    // during_create runs for the first creation too; the count limits the close to the second,
    // which is the re-creation.
    if (platform.engine.creations == 2) window_events().close_requested(window_id());
  };
  const auto exit_code = run_with([](larkomir::host::WebViewEventSink& events) {
    events.process_failed(browser_exited);
    events.browser_process_exited();
  });
  EXPECT_EQ(exit_code, 0);
  // A creation cut short by the user's close isn't a failure, so it is neither retried in front of
  // them nor reported.
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(count("destroy window 1"), 1);
}

// The engine may report the events of a web view it is still creating, and its nested pump then
// runs the steps they posted: each is carried out on that web view once it is there, or dropped
// when the creation gave none (its retry brings the page).
struct EventsWhileCreating {
  const char* name;
  int creation;  // 1: the start's; 2: the recreation after a first browser crash
  std::function<void(larkomir::host::WebViewEventSink&)> events;
  bool refused;  // that creation is refused: the data folder is held
  std::size_t web_views;
  long closes;
  long reloads;
};

class EventsWhileCreatingRun : public EngineRecoveryRun,
                               public testing::WithParamInterface<EventsWhileCreating> {};

TEST_P(EventsWhileCreatingRun, AreCarriedOutOnTheNewWebViewOrMoot) {
  const auto& row = GetParam();
  const larkomir::host::Error held(larkomir::host::ErrorKind::webview, "busy",
                                   larkomir::host::folder_in_use_status);
  if (row.refused)
    (row.creation == 1 ? platform.engine.first_failures : platform.engine.later_failures) = {held};
  int creations = 0;
  platform.engine.while_creating = [&](larkomir::host::WebViewEventSink& events) {
    if (++creations != row.creation) return;
    row.events(events);
    platform.windows.loop->pump();
  };
  const auto crash = [](larkomir::host::WebViewEventSink& events) {
    events.process_failed(browser_exited);
    events.browser_process_exited();
  };
  const auto exit_code = row.creation == 1 ? start(building_main()) : run_with(crash);
  EXPECT_EQ(exit_code, larkomir::fakes::idle_loop_code);  // still running: the page is there
  EXPECT_EQ(platform.engine.web_views.size(), row.web_views);
  EXPECT_EQ(count("close web view main"), row.closes);
  EXPECT_EQ(count("reload main"), row.reloads);
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventsWhileCreatingRun,
    testing::Values(
        // Closed (it is dead), then created again after the bounded wait.
        EventsWhileCreating{"browser_failure_while_the_start_creates", 1,
                            [](auto& events) { events.process_failed(browser_exited); }, false, 2,
                            1, 0},
        EventsWhileCreating{"browser_failure_then_its_exit", 1,
                            [](auto& events) {
                              events.process_failed(browser_exited);
                              events.browser_process_exited();
                            },
                            false, 2, 0, 0},
        EventsWhileCreating{"browser_exit_then_its_failure", 1,
                            [](auto& events) {
                              events.browser_process_exited();
                              events.process_failed(browser_exited);
                            },
                            false, 2, 0, 0},
        EventsWhileCreating{"renderer_exit_while_the_start_creates", 1,
                            [](auto& events) { events.process_failed(render_exited); }, false, 1, 0,
                            1},
        // The recreated web view's own browser fails while it is created: recovered again.
        EventsWhileCreating{"browser_failure_while_a_recovery_recreates", 2,
                            [](auto& events) {
                              events.process_failed(browser_exited);
                              events.browser_process_exited();
                            },
                            false, 3, 1, 0},
        // The creation gave no web view: nothing to recover; the retry brings the page.
        EventsWhileCreating{"browser_failure_while_a_refused_creation_runs", 1,
                            [](auto& events) { events.process_failed(browser_exited); }, true, 1, 0,
                            0}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Under Program Files (x86) the runtime reports the folder in use, and always will: told at once.
TEST_F(HostStart, HeldFolderUnderProgramFilesX86IsToldAtOnce) {
  const larkomir::host::Error held(larkomir::host::ErrorKind::webview, "busy",
                                   larkomir::host::folder_in_use_status);
  platform.engine.first_failures = {held, held};
  platform.windows.executable =
      larkomir::host::Path("C:\\Program Files (x86)\\Larkomir\\Larkomir.exe");
  EXPECT_EQ(start(building_main()), 1);
  EXPECT_TRUE(start_reports.empty());
  EXPECT_EQ(platform.engine.creations, 1);
  ASSERT_EQ(platform.windows.questions.size(), 1U);
  EXPECT_EQ(platform.windows.questions[0].instruction,
            "Приложение установлено в папку Program Files (x86)");
  EXPECT_NE(platform.windows.question_owners[0], nullptr);
  EXPECT_TRUE(platform.windows.status_lines.empty());
}

// The failed start's own message falls due while another question of ours is open (a browser
// crash behind it, and a recreation that cannot succeed): that question is closed first, then the
// message is shown, owned by the window, and the program ends with 1.
enum class OpenQuestion { certificate, hang };

struct EndWhileAsked {
  const char* name;
  OpenQuestion open;
  larkomir::host::CreationEnd end;
  const char* instruction;
};

void PrintTo(const EndWhileAsked& c, std::ostream* out) {
  *out << c.name;
}

class EndWhileAskedRun : public EngineRecoveryRun,
                         public testing::WithParamInterface<EndWhileAsked> {};

TEST_P(EndWhileAskedRun, TheOpenQuestionGoesFirstAndTheMessageIsShown) {
  const auto& row = GetParam();
  config.identity.product_name = "Ларкомир";
  const larkomir::host::Error held(larkomir::host::ErrorKind::webview, "busy",
                                   larkomir::host::folder_in_use_status);
  switch (row.end) {
    case larkomir::host::CreationEnd::folder_held:
      platform.engine.later_failures.assign(100, held);
      platform.engine.each_creation = [this] {
        platform.windows.loop->advance(std::chrono::milliseconds{400});
      };
      break;
    case larkomir::host::CreationEnd::local_system:
      platform.engine.later_failures = {
          larkomir::host::Error(larkomir::host::ErrorKind::webview, "E_FAIL")};
      break;
    default:
      platform.engine.later_failures = {held};
      platform.windows.executable =
          larkomir::host::Path("C:\\Program Files (x86)\\Larkomir\\Larkomir.exe");
      break;
  }
  int asked = 0;
  platform.windows.while_asked = [&] {
    if (asked++ > 0) return;  // the message itself
    // While the question is open, its dialog's loop runs the engine's events and the timers.
    if (row.end == larkomir::host::CreationEnd::local_system) platform.windows.local_system = true;
    web_view_events().process_failed(browser_exited);
    web_view_events().browser_process_exited();
    platform.windows.loop->pump(true);
  };
  const auto exit_code = run_with([&row](larkomir::host::WebViewEventSink& events) {
    if (row.open == OpenQuestion::certificate) {
      orders_fail_as_documented(events);
    } else {
      events.process_failed(render_unresponsive);
      events.process_failed(render_unresponsive);
    }
  });
  EXPECT_EQ(exit_code, larkomir::host::startup_hook_failure_exit_code);
  EXPECT_TRUE(reports.empty());
  ASSERT_EQ(platform.windows.questions.size(), 2U);
  EXPECT_EQ(platform.windows.questions[1].instruction, row.instruction);
  EXPECT_NE(platform.windows.question_owners[1], nullptr);
  // Closed before the message, which comes once the open question's dialog has gone.
  const auto message = calls_from("ask " + std::string{row.instruction});
  EXPECT_EQ(count("ask " + std::string{row.instruction}), 1);
  const auto closed = std::find(platform.calls.begin(), platform.calls.end(), "question closed");
  const auto dismissed =
      std::find(platform.calls.begin(), platform.calls.end(), "dismiss question");
  EXPECT_LT(dismissed, closed);
  EXPECT_EQ(platform.calls.end() - closed, static_cast<long>(message.size()) + 1);
}

constexpr const char* held_instruction = "Данные приложения заняты другой копией веб-движка";
constexpr const char* system_instruction = "Приложение запущено от имени системы";
constexpr const char* x86_instruction = "Приложение установлено в папку Program Files (x86)";

INSTANTIATE_TEST_SUITE_P(
    Cases, EndWhileAskedRun,
    testing::Values(EndWhileAsked{"certificate_question_folder_held", OpenQuestion::certificate,
                                  larkomir::host::CreationEnd::folder_held, held_instruction},
                    EndWhileAsked{"certificate_question_system", OpenQuestion::certificate,
                                  larkomir::host::CreationEnd::local_system, system_instruction},
                    EndWhileAsked{"certificate_question_program_files_x86",
                                  OpenQuestion::certificate,
                                  larkomir::host::CreationEnd::program_files_x86, x86_instruction},
                    EndWhileAsked{"hang_question_folder_held", OpenQuestion::hang,
                                  larkomir::host::CreationEnd::folder_held, held_instruction},
                    EndWhileAsked{"hang_question_system", OpenQuestion::hang,
                                  larkomir::host::CreationEnd::local_system, system_instruction},
                    EndWhileAsked{"hang_question_program_files_x86", OpenQuestion::hang,
                                  larkomir::host::CreationEnd::program_files_x86, x86_instruction}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// emit() calls the listener before it returns: the paths are checked straight afterwards, with no
// loop running.
TEST(DragDropListeners, EveryListenerReceivesTheEvent) {
  larkomir::host::DragDropListeners listeners;
  std::vector<larkomir::host::Path> received;
  listeners.add([&](const larkomir::host::DragDropEvent& event) { received = event.paths; });
  listeners.emit({larkomir::host::DragDropKind::drop, {"/tmp/a.txt"}, {1, 2}});
  EXPECT_EQ(received, std::vector<larkomir::host::Path>{"/tmp/a.txt"});
}

}  // namespace
