// Which failed engine calls end the web view's start. Only those without which the page cannot be
// shown under the program's rules end it; the rest change how the page looks, where the keyboard
// goes or whether a failed engine process is recovered, and are logged as warnings. Every engine
// call site asks this through one helper (webview2/engine/src/failure.h) and decides nothing
// itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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
  // The subscriptions recovery needs: ICoreWebView2::add_ProcessFailed,
  // ICoreWebView2::add_NavigationCompleted, ICoreWebView2Environment5::add_BrowserProcessExited
  process_failed,
  navigation_completed,
  browser_process_exited,
  // The document's own moves, which recovery's place follows: ICoreWebView2::add_SourceChanged,
  // ICoreWebView2::add_HistoryChanged
  source_changed,
  history_changed,
};

inline constexpr std::size_t engine_call_count =
    static_cast<std::size_t>(EngineCall::history_changed) + 1;

// The enumerator's name ("navigation_starting"), as the tests' table of calls names it.
[[nodiscard]] std::string_view engine_call_name(EngineCall call) noexcept;

[[nodiscard]] bool failure_ends_start(EngineCall call) noexcept;

// A setting that switches something off ends the start when it cannot be applied: the page would
// get what the program withholds. One that switches something on asks for the engine's default.
[[nodiscard]] bool failure_ends_start(const EngineSettingValue& setting) noexcept;

}  // namespace larkomir::host
