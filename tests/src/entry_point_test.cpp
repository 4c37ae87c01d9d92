// The whole start, from the guard to the host's end, with every Windows call faked.
#include "entry_point.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "config/builtin_config.h"
#include "config/identity.h"
#include "failure_report.h"
#include "fake_startup_platform.h"
#include "host/utf16.h"

namespace {

using testing::ElementsAre;

// Every test gets its own fake platform and flags, so nothing recorded by one start shows up in
// the next. Settings on the platform must be made before run(), which goes through the whole start
// before it comes back; the records are read after it.
class EntryPoint : public testing::Test {
 protected:
  larkomir::fakes::FakeStartupPlatform platform;

  // Runs the program; the exit code it returned, or the one the host ended the process with.
  int run(const larkomir::ConfigurationFactory& factory =
              larkomir::config::create_builtin_configuration) {
    // The faked end of the process is an exception, so the test goes on after it. Both ways out
    // can carry the same code: a host that cannot start makes run_program return 0, and a closed
    // window ends the process with 0. The flag is what tells them apart.
    try {
      return larkomir::run_program(platform, factory);
    } catch (const larkomir::fakes::ProcessExit& exit) {
      host_ended_the_process = true;
      return exit.code;
    }
  }
  // Once the hook has run and the loop has nothing else to do, the engine announces two
  // navigations and then the user closes the window.
  void close_main_window_when_idle() {
    // The work is queued from after_create and not done there, because the events need web view 0
    // and window 0 to be registered with the fakes. The inner lambda may outlive the outer one:
    // its references name members of the platform, not locals of the outer lambda.
    platform.host.engine.after_create = [this] {
      auto& windows = platform.host.windows;
      auto& engine = platform.host.engine;
      windows.loop->user_events.push_back([this, &windows, &engine] {
        auto& events = *engine.web_views.at(0).events;
        // The answer is kept as an optional so that "not cancelled" differs from "never asked". An
        // empty optional does not equal false, so the later check also fails if this event never
        // ran.
        service_cancelled = events.navigation_starting(
            "https://" + std::string{larkomir::config::service_host} + "/orders?id=7");
        elsewhere_cancelled = events.navigation_starting("https://example.com/");
        // The close request goes last because it is what ends the run; a navigation announced
        // after it would come too late to be recorded.
        windows.windows.at(0).events->close_requested(windows.windows.at(0).id);
      });
    };
  }
  std::optional<bool> service_cancelled;
  std::optional<bool> elsewhere_cancelled;
  bool host_ended_the_process = false;
};

// Follows one complete successful start. The checks go in the order of the start itself: guard,
// configuration thread, window and web view, navigation answers, end of the process.
TEST_F(EntryPoint, FirstInstanceCreatesTheConfigurationOnItsThreadStartsTheHostAndBuildsTheWindow) {
  close_main_window_when_idle();
  const int exit_code = run();

  // Guard free; configuration on its own thread, with the icon loaded there.
  EXPECT_EQ(platform.guard_names, std::vector<std::u16string>{u"Local\\ru.larkomir.desktop"});
  // The size checks are ASSERTs because the lines after them index element 0, which would be out
  // of range if nothing had been recorded.
  ASSERT_EQ(platform.threads.specs.size(), 1U);
  // 8'388'608 is 8 × 1024 × 1024, a stack of 8 MiB.
  EXPECT_EQ(platform.threads.specs[0].stack_reservation, 8'388'608U);
  EXPECT_NE(platform.threads.body_thread, std::this_thread::get_id());
  // The loader is handed over as a callable, so the thread that counts is the one that calls it.
  // It notes its own thread id when called, and that id must be the one the configuration body ran
  // on.
  EXPECT_EQ(platform.icon_thread, platform.threads.body_thread);

  // Host started with the hook, which ran once and built one window with every setting.
  const auto& host_calls = platform.host.calls;
  EXPECT_EQ(std::count(host_calls.begin(), host_calls.end(), "run loop"), 1);
  ASSERT_EQ(platform.host.windows.windows.size(), 1U);
  ASSERT_EQ(platform.host.engine.web_views.size(), 1U);
  const auto& window = platform.host.windows.windows[0].spec;
  const auto& web_view = platform.host.engine.web_views[0].spec;
  EXPECT_TRUE(web_view.navigation_predicate);
  EXPECT_TRUE(web_view.new_window_hook);
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Ларкомир");
  EXPECT_EQ(window.inner_size, (larkomir::host::LogicalSize{1360.0, 860.0}));
  EXPECT_EQ(window.min_inner_size, (larkomir::host::LogicalSize{500.0, 380.0}));
  EXPECT_TRUE(window.center);
  EXPECT_EQ(window.background_color, (larkomir::host::Color{243, 245, 248, 255}));
  // The packed form has alpha in the top byte, then blue, green and red: 255, 248, 245, 243 are
  // FF, F8, F5, F3, which gives 0xFFF8F5F3. A swap of red and blue would give 0xFFF3F5F8 and fail
  // here.
  EXPECT_EQ(window.background_color->packed(), 0xFFF8F5F3U);
  // Four bytes make one pixel of a 1 × 1 image. This is the icon the fake loader returns, so
  // finding it in the window spec shows that it travelled from the configuration thread to the
  // window.
  EXPECT_EQ(window.icon, (larkomir::host::Icon{std::vector<std::uint8_t>(4, 0xFF), 1, 1}));
  EXPECT_EQ(web_view.label, "main");
  EXPECT_EQ(web_view.url, larkomir::config::start_url);
  // Window and web view must share one colour, or the page area would flash in another colour
  // before the first page is drawn.
  EXPECT_EQ(web_view.background_color, window.background_color);
  EXPECT_TRUE(web_view.zoom_hotkeys);
  EXPECT_EQ(platform.host.engine.web_views[0].values.settings,
            larkomir::host::engine_settings(true));
  EXPECT_EQ(platform.host.engine.web_views[0].values.environment.user_data_folder,
            larkomir::host::Path("/home/user/AppData/Local/ru.larkomir.desktop"));

  // The policy callables are the program's: the service stays, elsewhere is cancelled.
  EXPECT_EQ(service_cancelled, false);
  EXPECT_EQ(elsewhere_cancelled, true);

  // The user closed the window: the host ended the process with 0; nothing was reported.
  EXPECT_TRUE(host_ended_the_process);
  EXPECT_EQ(exit_code, 0);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(platform.standard_error.empty());
}

// A popup asked for by the page must be marked as handled without being given a window, and then
// completed.
TEST_F(EntryPoint, NewWindowRequestsOfTheMainWindowAreDenied) {
  // The request is handed over to the event sink as a unique_ptr, so the test cannot look at it
  // afterwards. It writes its steps into a vector that the test owns and that outlives the run.
  struct Request final : larkomir::host::NewWindowRequest {
    std::vector<std::string>& steps;
    explicit Request(std::vector<std::string>& s) : steps(s) {}
    void set_handled(bool handled) override { steps.push_back(handled ? "handled" : "not"); }
    void set_new_window(larkomir::host::WebView&) override { steps.push_back("new window"); }
    void complete() override { steps.push_back("complete"); }
  };
  std::vector<std::string> steps;
  platform.host.engine.after_create = [&] {
    auto& windows = platform.host.windows;
    auto& engine = platform.host.engine;
    windows.loop->user_events.push_back([&] {
      engine.web_views.at(0).events->new_window_requested("https://app.larkomir.ru/popup", {},
                                                          std::make_unique<Request>(steps));
    });
  };
  // The exit code is dropped: no close is queued here, and the steps of the request are what this
  // test is about.
  static_cast<void>(run());
  // The exact list matters: "handled" has to come before "complete", since completing hands the
  // decision back to the engine, and a "new window" step anywhere would mean that the popup was
  // let through.
  EXPECT_EQ(steps, (std::vector<std::string>{"handled", "complete"}));
}

TEST_F(EntryPoint, SecondInstanceBringsTheFirstForwardAndCreatesNothing) {
  // 183 is ERROR_ALREADY_EXISTS, and false says that the handle is not null. Together they mean
  // that another instance holds the mutex.
  platform.guard = {false, 183};
  // Any distinct address serves as a handle, as the fakes use it just as a key. Here it is the
  // platform's own, registered under the name "main" so that the recorded calls can be read.
  platform.main_window = larkomir::WindowRef{&platform};
  platform.names[&platform] = "main";
  platform.minimised = true;
  EXPECT_EQ(run(), 0);
  // The list is exact, so it also proves what did not happen: neither "thread runner" nor "host
  // platform" was asked for. No dialog is set, so the main window itself is raised.
  EXPECT_THAT(platform.calls,
              ElementsAre("create guard", "find main window", "is iconic main", "restore main",
                          "owned dialog of main", "set foreground main"));
  EXPECT_TRUE(platform.host.calls.empty());
}

TEST_F(EntryPoint, GuardThatCouldNotBeCreatedRunsAsFirstInstance) {
  // The handle is null and the error is 6, ERROR_INVALID_HANDLE. The program must open its window
  // all the same, so that a guard it cannot create does not keep the user out; the close is queued
  // to let this run end.
  platform.guard = {true, 6};
  close_main_window_when_idle();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(platform.host.windows.windows.size(), 1U);
}

TEST_F(EntryPoint, HostThatCannotStartIsReportedThenEndsWith0) {
  // The event loop is refused, so the start fails inside the host, after the guard and the
  // configuration have succeeded.
  platform.host.windows.event_loop_failure = larkomir::host::Error(
      larkomir::host::ErrorKind::runtime, "failed to register the window class");
  EXPECT_EQ(run(), 0);
  // False here means that run_program itself returned the 0 after showing the message; the host
  // never got as far as ending the process.
  EXPECT_FALSE(host_ended_the_process);
  ASSERT_EQ(platform.messages.size(), 1U);
  EXPECT_EQ(platform.messages[0].first,
            larkomir::host::to_utf16(std::string(larkomir::failure_message_prefix) +
                                     "runtime error: failed to register the window class"));
  EXPECT_EQ(platform.messages[0].second, u"Ларкомир");
}

// This failure comes before there is a host, so it goes to standard error and not to a message
// box, and the host platform must stay untouched.
TEST_F(EntryPoint, ConfigurationThreadThatCannotStartEndsWith101) {
  platform.threads.start_failure = "Not enough memory resources are available (os error 8)";
  EXPECT_EQ(run(), 101);
  EXPECT_EQ(platform.standard_error,
            "unable to create thread with 8MiB stack: Not enough memory resources are available "
            "(os error 8)\n");
  EXPECT_TRUE(platform.host.calls.empty());
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EntryPoint, ConfigurationThatCannotBeCreatedEndsWith101) {
  const int exit_code = run([](const larkomir::config::IconLoader& load) {
    return larkomir::config::create_configuration("1.0.0.0", load);
  });
  EXPECT_EQ(exit_code, 101);
  EXPECT_TRUE(
      platform.standard_error.starts_with("failed to create the built-in configuration: "
                                          "config error: "));
  EXPECT_TRUE(platform.standard_error.ends_with("\n"));
  // Exactly one newline, together with the check that the text ends with one, means that the
  // report is a single finished line. The detail after "config error: " is left open.
  EXPECT_EQ(std::count(platform.standard_error.begin(), platform.standard_error.end(), '\n'), 1);
  EXPECT_TRUE(platform.host.calls.empty());
}

}  // namespace
