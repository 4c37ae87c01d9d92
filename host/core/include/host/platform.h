// The seam between the host core and the Windows layers. The core decides; the layers carry the
// decisions out. host/win32 implements OperatingSystem, EventLoop and NativeWindow; host/webview2
// implements WebEngine, WebView and NewWindowRequest. The core implements the two event sinks and
// hands them to the layers, which call them on the main thread.
//
// No exception may leave a Windows or COM callback: the layers catch nothing from the core because
// the core throws nothing, and they throw nothing themselves.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/accelerator_keys.h"
#include "host/centering.h"
#include "host/downloads.h"
#include "host/dpi_awareness.h"
#include "host/drag_drop.h"
#include "host/engine_start.h"
#include "host/error.h"
#include "host/new_window.h"
#include "host/path.h"
#include "host/question.h"
#include "host/web_data_folder.h"
#include "host/window_spec.h"

namespace larkomir::host {

// The main thread's event loop (the Win32 message loop).
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Runs `task` later on the loop's thread, after the current message (e.g. PostMessageW of a
  // private message to a message-only window). Called on the loop's thread.
  virtual void post(std::function<void()> task) = 0;
  // Runs until quit() and returns its code. Called once.
  [[nodiscard]] virtual int run() = 0;
  // Makes run() return `exit_code` once the current message is handled (PostQuitMessage).
  virtual void quit(int exit_code) = 0;
  // Runs `task` on the loop's thread once `delay` has passed (a timer of the loop's window).
  virtual void post_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // The clock that post_after's delays are measured on.
  [[nodiscard]] virtual std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::now();
  }
};

using WindowId = std::uint64_t;

// What the Win32 layer reports about a window it created.
class WindowEventSink {
 public:
  // WM_CLOSE: the user asked to close the window. The core answers by calling destroy().
  virtual void close_requested(WindowId window) = 0;
  // WM_DESTROY: the window is gone.
  virtual void destroyed(WindowId window) = 0;
  // WM_ENDSESSION with wParam TRUE: the Windows session ends. Does not return.
  virtual void session_ending() = 0;

 protected:
  ~WindowEventSink() = default;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  [[nodiscard]] virtual void* native_handle() const noexcept = 0;  // the HWND
  // DestroyWindow; WM_DESTROY follows and is reported.
  virtual void destroy() = 0;
  // Opens the window menu as Alt+Space does (WM_SYSCOMMAND SC_KEYMENU with a space, posted): at
  // the window's corner, for the keyboard.
  virtual void open_window_menu() = 0;
  // One line of text centred on the window's background, where the web view would be (while
  // there is none), readable by screen readers; an empty line hides it.
  virtual void show_status_line(std::string_view line) = 0;
};

struct MonitorInfo {
  double scale_factor = 1.0;  // the monitor's DPI / 96
  Rect work_area;             // rcWork
};

class OperatingSystem {
 public:
  virtual ~OperatingSystem() = default;

  // The three DPI functions, looked up by name; missing ones left empty.
  [[nodiscard]] virtual DpiAwarenessFunctions dpi_awareness_functions() = 0;
  // Registers the window class and whatever the loop needs. Failure: a runtime error.
  [[nodiscard]] virtual std::expected<std::unique_ptr<EventLoop>, Error> create_event_loop() = 0;

  // The primary monitor, MonitorFromPoint((0, 0), MONITOR_DEFAULTTOPRIMARY).
  [[nodiscard]] virtual MonitorInfo primary_monitor() = 0;
  // AdjustWindowRect on an empty rectangle, WS_OVERLAPPEDWINDOW, no menu; nullopt when it fails.
  [[nodiscard]] virtual std::optional<Rect> overlapped_window_frame() = 0;
  // Creates and shows the window. With `placement` (a centred window) its outer top-left corner is
  // placement->position and its client area placement->client_size; without, CW_USEDEFAULT and
  // spec.inner_size at the monitor's scale. The minimum inner size is kept on WM_GETMINMAXINFO
  // (outer_size_for_client). Events go to `events` until WM_DESTROY has been reported.
  [[nodiscard]] virtual std::expected<std::unique_ptr<NativeWindow>, Error> create_window(
      WindowId id, const WindowSpec& spec, const std::optional<CenteredPlacement>& placement,
      WindowEventSink& events) = 0;

  // GetModuleFileNameW(nullptr, …); nullopt when it fails.
  [[nodiscard]] virtual std::optional<Path> current_executable() = 0;
  // SetEnvironmentVariableW for this process.
  virtual void set_environment_variable(std::string_view name, const Path& value) = 0;

  // SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, …), the buffer freed with
  // CoTaskMemFree in every case; the error's text when it fails.
  [[nodiscard]] virtual std::expected<Path, std::string> local_app_data() = 0;
  // SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, …), freed the same way; nullopt when it fails.
  [[nodiscard]] virtual std::optional<Path> program_files_x86() = 0;
  [[nodiscard]] virtual FileSystem& file_system() = 0;
  // GetUserDefaultUILanguage.
  [[nodiscard]] virtual std::uint16_t user_default_ui_language() = 0;
  // LCIDToLocaleName.
  [[nodiscard]] virtual std::optional<std::string> locale_name(std::uint32_t lcid,
                                                               std::uint32_t flags) = 0;

  // Puts `question` to the user in a task dialog owned by `owner` (a window's native_handle) and
  // returns once it is closed. The loop's messages are dispatched meanwhile (posted tasks, the
  // engine's events), so the owner may be closed before this returns. One question at a time: a
  // second one, asked meanwhile, is not shown.
  [[nodiscard]] virtual QuestionAnswer ask(void* owner, const Question& question) = 0;
  // Closes the open question without an answer, also one not yet shown; nothing when none is open.
  virtual void dismiss_question() = 0;

  // Whether the process runs as the local system account (its token's user is S-1-5-18).
  [[nodiscard]] virtual bool running_as_local_system() = 0;

  // ExitProcess(exit_code). Must not return.
  virtual void exit_process(int exit_code) = 0;
};

// What the WebView2 layer reports about a web view it created.
class WebViewEventSink {
 public:
  // NavigationStarting (top-level document only; FrameNavigationStarting is not subscribed).
  // True: put_Cancel(TRUE).
  [[nodiscard]] virtual bool navigation_starting(std::string_view uri) = 0;
  // NewWindowRequested, with the deferral already taken (GetDeferral) and held by `request`.
  // Returns at once; the request is decided later on the loop.
  virtual void new_window_requested(std::string uri, WindowFeatures features,
                                    std::unique_ptr<NewWindowRequest> request) = 0;
  // DownloadStarting: write the decision back. No proposed path: get_ResultFilePath failed.
  [[nodiscard]] virtual DownloadDecision download_starting(
      std::string_view uri, std::optional<std::string> proposed_path) = 0;
  // WebMessageReceived, the message read with TryGetWebMessageAsString, the source with
  // get_Source. The answer, if any, a JSON text, goes back with PostWebMessageAsJson.
  [[nodiscard]] virtual std::optional<std::string> web_message_received(
      std::string_view message, std::string_view source_uri) = 0;
  // WindowCloseRequested (the page called window.close()).
  virtual void close_requested() = 0;
  // The host's own drop target on the web view's child windows.
  virtual void drag_drop(const DragDropEvent& event) = 0;
  // ProcessFailed, with the runtime's COREWEBVIEW2_PROCESS_FAILED_KIND as it came (kinds newer
  // than this program included). Returns at once: the host recovers later, on the loop.
  virtual void process_failed(std::int32_t kind) = 0;
  // BrowserProcessExited of the web view's environment: the browser process and its hold on the
  // web data folder are gone.
  virtual void browser_process_exited() = 0;
  // NavigationCompleted of a top-level navigation; false when it was cancelled or failed.
  virtual void navigation_completed(bool success) = 0;
  // SourceChanged, with its IsNewDocument and the web view's Source (get_Source) read then; an
  // empty source when it could not be read.
  virtual void source_changed(std::string_view source, bool new_document) = 0;
  // HistoryChanged, with the web view's Source read then (empty when it could not be read).
  virtual void history_changed(std::string_view source) = 0;
  // ServerCertificateErrorDetected, already answered with the cancel action: the address whose
  // certificate failed and the error's COREWEBVIEW2_WEB_ERROR_STATUS. Returns at once.
  virtual void server_certificate_error(std::string_view request_uri,
                                        std::int32_t web_error_status) = 0;
  // AcceleratorKeyPressed of the controller, which the engine waits for: true marks the key
  // handled (put_Handled(TRUE)), so the engine and the page do not act on it. Returns at once;
  // what the key asks for happens later, on the loop.
  [[nodiscard]] virtual bool accelerator_key_pressed(const AcceleratorKey& key) = 0;

 protected:
  ~WebViewEventSink() = default;
};

class WebView {
 public:
  virtual ~WebView() = default;
  // ICoreWebView2::Reload.
  virtual void reload() = 0;
  // ICoreWebView2::Navigate.
  virtual void navigate(std::string_view uri) = 0;
  // Closes the controller (the engine's windows go) and removes every event but
  // BrowserProcessExited, which stays until the object is released.
  virtual void close() = 0;
  // ExecuteScript of a script that does nothing: `answered` runs once the page has run it (a hung
  // page only when it answers again); never when the call or the script fails.
  virtual void probe(std::function<void()> answered) = 0;
};

class WebEngine {
 public:
  virtual ~WebEngine() = default;
  // Whether a WebView2 Runtime is installed (GetAvailableCoreWebView2BrowserVersionString), or,
  // with `fixed_folder`, whether that folder holds one (as the loader would pick it: the
  // overrides first where the process honours them). Asked once while the host is built; a
  // missing runtime does not stop the build.
  [[nodiscard]] virtual bool find_runtime(const std::optional<Path>& fixed_folder) = 0;
  // The notice that no WebView2 Runtime is installed (a task dialog with a link to Microsoft's
  // download page), owned by `owner` (the window that was to show the web view); returns when the
  // user has closed it.
  virtual void show_missing_runtime_notice(void* owner) = 0;
  // Creates the web view in `window`'s client area and starts loading spec.url, in this order:
  // the environment with values.environment; controller options from values.controller (and the
  // background colour where ICoreWebView2ControllerOptions3 is offered); the controller on the
  // window; put_DefaultBackgroundColor; the settings in values.settings' order; when
  // spec.drag_drop, put_AllowExternalDrop(FALSE), or our own refusing drop target on a runtime
  // without ICoreWebView2Controller4; bridge_script added to every document;
  // the events of WebViewEventSink subscribed; focus; Navigate(spec.url). Blocks until the
  // controller exists or creation failed, pumping messages meanwhile (the engine completes on the
  // message loop; `events` may be called before this returns). Failure: a webview error.
  [[nodiscard]] virtual std::expected<std::unique_ptr<WebView>, Error> create_web_view(
      NativeWindow& window, const WebViewSpec& spec, const EngineStartValues& values,
      WebViewEventSink& events) = 0;
};

// The platform a host is started on.
struct Platform {
  OperatingSystem& windows;
  WebEngine& engine;
};

}  // namespace larkomir::host
