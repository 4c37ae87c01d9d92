// Which failed engine calls end the web view's start. Only those without which the page cannot be
// shown under the program's rules end it; the rest change how the page looks or where the keyboard
// goes, and are logged as warnings.
#pragma once

#include <cstdint>

#include "host/engine_settings.h"

namespace larkomir::host {

enum class EngineCall : std::uint8_t {
  environment,             // CreateCoreWebView2EnvironmentWithOptions and its completion
  controller_options,      // CreateCoreWebView2ControllerOptions, private mode, profile
  controller,              // CreateCoreWebView2ControllerWithOptions and its completion
  web_view,                // get_CoreWebView2, get_Settings
  external_drop,           // put_AllowExternalDrop(FALSE)
  document_script,         // AddScriptToExecuteOnDocumentCreated (the bridge)
  navigation_starting,     // add_NavigationStarting
  new_window_requested,    // add_NewWindowRequested
  web_message_received,    // add_WebMessageReceived (the bridge)
  window_close_requested,  // add_WindowCloseRequested
  download_starting,       // add_DownloadStarting
  // ICoreWebView2_14::add_ServerCertificateErrorDetected, on a runtime that offers it
  server_certificate_error_detected,
  // ICoreWebView2_18::add_LaunchingExternalUriScheme, on a runtime that offers it
  launching_external_uri_scheme,
  navigate,          // Navigate to the start address
  bounds,            // put_Bounds
  background_color,  // put_DefaultBackgroundColor
  focus,             // MoveFocus
  visibility,        // put_IsVisible
};

[[nodiscard]] bool failure_ends_start(EngineCall call) noexcept;

// A setting that switches something off ends the start when it cannot be applied: the page would
// get what the program withholds. One that switches something on asks for the engine's default.
[[nodiscard]] bool failure_ends_start(const EngineSettingValue& setting) noexcept;

}  // namespace larkomir::host
