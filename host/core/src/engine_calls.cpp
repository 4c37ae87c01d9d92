#include "host/engine_calls.h"

namespace larkomir::host {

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
      return false;
  }
  return true;
}

bool failure_ends_start(const EngineSettingValue& setting) noexcept {
  return !setting.value;
}

}  // namespace larkomir::host
