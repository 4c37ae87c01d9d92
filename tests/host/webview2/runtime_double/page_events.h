// What a real engine's page reports to the double's web view, which raises it to the program as
// the runtime raises its events (the web view implements this).
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace larkomir::webview2::runtime_double {

// The settings the program gave the web view, as the browser applies them when they are needed.
struct BrowserSettings {
  bool zoom_control = true;      // IsZoomControlEnabled
  bool context_menus = true;     // AreDefaultContextMenusEnabled
  bool developer_tools = true;   // AreDevToolsEnabled
  bool script_dialogs = true;    // AreDefaultScriptDialogsEnabled
  bool accelerator_keys = true;  // ICoreWebView2Settings3::AreBrowserAcceleratorKeysEnabled
};

class PageEvents {
 public:
  // A top-level navigation about to send its request (`redirect_of`: the navigation it continues).
  // Its navigation id, or nothing when the program cancelled it; a cancelled one is completed
  // with OPERATION_CANCELED as the runtime does.
  virtual std::optional<UINT64> navigation_starting(const std::wstring& uri, bool user_initiated,
                                                    std::optional<UINT64> redirect_of) = 0;
  virtual void navigation_completed(UINT64 id, bool success, int web_error_status) = 0;
  // `text`: the string the page posted, or the JSON of any other value.
  virtual void web_message_received(const std::wstring& source, bool is_string,
                                    const std::wstring& text) = 0;
  // `decided(handled, new_window_set)` once the program's decision is final (deferral included).
  virtual void new_window_requested(const std::wstring& uri, bool user_initiated,
                                    std::function<void(bool, bool)> decided) = 0;
  // `decided(cancel, result_file_path)` once the program's decision is final.
  virtual void download_starting(const std::wstring& uri, const std::wstring& proposed_path,
                                 std::function<void(bool, std::wstring)> decided) = 0;
  // A navigation to a scheme the system handles (mailto:, tel:) about to be handed to it; true
  // when the program let it go.
  virtual bool launching_external_uri_scheme(const std::wstring& uri,
                                             const std::wstring& initiating_origin) = 0;
  [[nodiscard]] virtual BrowserSettings browser_settings() = 0;
  // The main frame's address changed: a new document (`new_document`), or the same one moved
  // within itself (a fragment, history.pushState); then its session history changed.
  virtual void source_changed(const std::wstring& uri, bool new_document) = 0;
  virtual void history_changed(const std::wstring& uri) = 0;
  // A certificate the engine does not trust, for a request to `uri`: the action the program
  // chose (COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION).
  virtual int server_certificate_error(const std::wstring& uri, int web_error_status) = 0;
  // The page has not answered for a while (the main frame is hung); reported again while it lasts.
  virtual void renderer_unresponsive() = 0;
  // A key the runtime reports as an accelerator, by its window message (WM_KEYDOWN, WM_KEYUP,
  // WM_SYSKEYDOWN, WM_SYSKEYUP, its virtual key and lParam), before the page or the browser sees
  // it; true when the program marked it handled, and then nobody else sees it.
  virtual bool accelerator_key_pressed(UINT message, UINT virtual_key, LPARAM lparam) = 0;
  virtual void renderer_exited() = 0;
  virtual void browser_exited() = 0;

 protected:
  ~PageEvents() = default;
};

}  // namespace larkomir::webview2::runtime_double
