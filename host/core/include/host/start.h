// Starting the host: build it, run its event loop on this thread, call the start-up hook once,
// and end the process when the loop ends.
#pragma once

#include <expected>
#include <functional>

#include "host/app.h"
#include "host/config.h"
#include "host/error.h"
#include "host/platform.h"

namespace larkomir::host {

// Called once, on the main thread, when the event loop has started.
using StartupHook = std::function<std::expected<void, Error>(App&)>;

// Shows the start-up failure report for a failure of the running engine that the host gives up
// on; the process then ends as after a failed start. `owner`: the native handle of the window the
// failure is about while that window exists (the report is to be owned by it, in front of it),
// else null.
using EngineFailureReport = std::function<void(const Error& failure, void* owner)>;

// The host's settings before it starts: the start-up hook, and the report of an engine the host
// cannot recover.
class Builder {
 public:
  [[nodiscard]] Builder setup(StartupHook hook) &&;
  [[nodiscard]] Builder engine_failure_report(EngineFailureReport report) &&;

 private:
  friend Error start(Builder builder, Config config, Platform platform);
  StartupHook setup_;
  EngineFailureReport engine_failure_report_;
};

// The exit code with which the host ends the process when the start-up hook fails.
inline constexpr int startup_hook_failure_exit_code = 1;

// Builds the host, in this order: sets WEBVIEW2_BROWSER_EXECUTABLE_FOLDER for a fixed runtime
// folder; makes the process DPI-aware; creates the event loop; looks for the WebView2 Runtime.
// A failure there is returned before any event is processed. Then runs the loop and, once it
// runs, calls the hook. A failing hook ends the process at once with
// startup_hook_failure_exit_code. When the last window is destroyed the loop is told to stop
// with 0; when it has stopped, the windows and web views are released and the process ends with
// the loop's code. The end of the Windows session ends the process with 0 at once.
// Returns only with a build error.
[[nodiscard]] Error start(Builder builder, Config config, Platform platform);

}  // namespace larkomir::host
