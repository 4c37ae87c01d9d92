#include "host/engine_calls.h"

#include <array>

namespace larkomir::host {
namespace {

// Indexed by EngineCall.
constexpr std::array<std::string_view, engine_call_count> call_names{
    "environment",
    "controller_options",
    "controller",
    "web_view",
    "external_drop",
    "document_script",
    "navigation_starting",
    "new_window_requested",
    "web_message_received",
    "window_close_requested",
    "download_starting",
    "server_certificate_error_detected",
    "launching_external_uri_scheme",
    "navigate",
    "bounds",
    "background_color",
    "focus",
    "visibility",
    "process_failed",
    "navigation_completed",
    "browser_process_exited",
    "source_changed",
    "history_changed",
};

}  // namespace

std::string_view engine_call_name(EngineCall call) noexcept {
  const auto index = static_cast<std::size_t>(call);
  return index < call_names.size() ? call_names[index] : "unknown engine call";
}

bool failure_ends_start(EngineCall call) noexcept {
  switch (call) {
    case EngineCall::environment:
    case EngineCall::controller_options:
    case EngineCall::controller:
    case EngineCall::web_view:
    case EngineCall::external_drop:
    case EngineCall::document_script:
    case EngineCall::navigation_starting:
    case EngineCall::new_window_requested:
    case EngineCall::web_message_received:
    case EngineCall::navigate:
    // Without them a bad certificate or an external launch reaches the engine's own prompts, from
    // which the user could go on.
    case EngineCall::server_certificate_error_detected:
    case EngineCall::launching_external_uri_scheme:
      return true;
    // Without it window.close() does nothing, which is what the program answers anyway.
    case EngineCall::window_close_requested:
    // The engine's own download handling stays, as on a runtime without ICoreWebView2_4.
    case EngineCall::download_starting:
    case EngineCall::bounds:
    case EngineCall::background_color:
    case EngineCall::focus:
    case EngineCall::visibility:
    // The page shows without them, unrecovered when an engine process fails.
    case EngineCall::process_failed:
    case EngineCall::navigation_completed:
    case EngineCall::browser_process_exited:
    // Recovery then comes back to the last completed load, not to the route the page took since.
    case EngineCall::source_changed:
    case EngineCall::history_changed:
      return false;
  }
  return true;
}

bool failure_ends_start(const EngineSettingValue& setting) noexcept {
  return !setting.value;
}

}  // namespace larkomir::host
