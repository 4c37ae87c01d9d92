// The web view (ICoreWebView2 up to ICoreWebView2_18): navigation, scripts and web messages, the
// events it raises as the script asks or, in engine mode, as a real engine's page reports them
// (page_events.h), and the closed state after Close, the parent's destruction or a browser crash.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "double_object.h"
#include "engine_page.h"
#include "generated/stubs.h"
#include "make_guarded.h"
#include "page_events.h"
#include "script.h"
#include "settings.h"
#include "subscriptions.h"

namespace larkomir::webview2::runtime_double {

class WebView : public EventSource<DoubleObject<StubICoreWebView2_18>>, public PageEvents {
 public:
  ~WebView() override { drop_engine(); }

  // Once closed (Close, the parent window destroyed, a browser crash) every method fails.
  HRESULT admit(const char* method);
  void set_parent(HWND parent) { parent_ = parent; }

  // ICoreWebView2 up to the scripted version.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  // The document's address: as the last SourceChanged or HistoryChanged left it ("about:blank"
  // before any).
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;

  // The browser process's end, as the controller and its environment see it.
  void on_browser_crash(std::function<void()> close_controller,
                        std::function<void()> browser_exited);
  // The controller's AcceleratorKeyPressed, raised for the keys the runtime reports (the engine's
  // page window, or the script); `raise` answers whether the key was handled.
  using AcceleratorKeyRaiser = std::function<bool(COREWEBVIEW2_KEY_EVENT_KIND, UINT,
                                                  const COREWEBVIEW2_PHYSICAL_KEY_STATUS&)>;
  void on_accelerator_key(AcceleratorKeyRaiser raise) { accelerator_key_ = std::move(raise); }
  void close();
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  // The script runs, and its completion comes from the message loop, unless the page hangs (a
  // report of RENDER_PROCESS_UNRESPONSIVE): then only once it answers again (PageResponds).
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR javascript, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR javascript,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;

 protected:
  [[nodiscard]] std::span<const char* const> raised_events() const override;

 private:
  // The call's own events (those for every call, and those for this occurrence), as one chain.
  void after(const std::string& call);

  void complete_scripts_later();

  // One event per message: what an event's handlers or the double post meanwhile (a cancelled
  // navigation's completion) comes before the next event. A delay or a wait holds the rest.
  void raise_in_turn(const std::shared_ptr<const std::vector<const ScriptedEvent*>>& chain,
                     std::size_t next);

  // A top-level navigation announced to the host under a new id; true unless a handler cancelled
  // it. A cancelled one completes later, from the message loop, with IsSuccess FALSE and
  // OPERATION_CANCELED, as with the runtime.
  // A redirect keeps its navigation's id.
  bool start_navigation(const std::wstring& uri, BOOL user_initiated,
                        std::optional<UINT64> redirect_of = {});

  void complete_navigation_later(UINT64 id, BOOL success, int status);

  void complete_navigation(UINT64 id, BOOL success, int status);

  void raise(const ScriptedEvent& event);

  // The Source becomes `uri`, then SourceChanged; or HistoryChanged with the Source at `uri`.
  void raise_source_changed(const std::wstring& uri, bool new_document);
  void raise_history_changed(const std::wstring& uri);
  // Closed by Close, its parent window's destruction or a browser crash: the runtime raises
  // nothing more into it.
  [[nodiscard]] bool closed() const;

  // The action the handlers chose.
  int raise_certificate_error(const std::wstring& uri, int status);

  // -------------------------------------------------------------------------------------------
  // Engine mode: the page of a real engine raises the events (engine_page.h).
 public:
  // What shows where the page is transparent, as with the runtime.
  void engine_background(COREWEBVIEW2_COLOR color);
  HRESULT start_engine(HWND view);

 private:
  // The page goes once the current event has been handled: the engine may be raising it.
  void drop_engine();
  bool engine_events_wanted();

  std::optional<UINT64> navigation_starting(const std::wstring& uri, bool user_initiated,
                                            std::optional<UINT64> redirect_of) override;
  void navigation_completed(UINT64 id, bool success, int web_error_status) override;
  void web_message_received(const std::wstring& source, bool is_string,
                            const std::wstring& text) override;
  void new_window_requested(const std::wstring& uri, bool user_initiated,
                            std::function<void(bool, bool)> decided) override;
  void download_starting(const std::wstring& uri, const std::wstring& proposed_path,
                         std::function<void(bool, std::wstring)> decided) override;
  bool launching_external_uri_scheme(const std::wstring& uri,
                                     const std::wstring& initiating_origin) override;
  BrowserSettings browser_settings() override { return settings_->browser_settings(); }
  void source_changed(const std::wstring& uri, bool new_document) override;
  void history_changed(const std::wstring& uri) override;
  int server_certificate_error(const std::wstring& uri, int web_error_status) override;
  void renderer_unresponsive() override;
  bool accelerator_key_pressed(UINT message, UINT virtual_key, LPARAM lparam) override;
  void renderer_exited() override;
  void browser_exited() override;

  std::shared_ptr<EnginePage> engine_;
  Microsoft::WRL::ComPtr<Settings> settings_ = [] {
    auto settings = make_guarded<Settings>();
    return settings;
  }();
  int scripts_ = 0;
  std::wstring source_ = L"about:blank";
  bool closed_ = false;
  HWND parent_ = nullptr;
  UINT64 navigation_id_ = 0;
  bool hung_ = false;
  std::vector<Microsoft::WRL::ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>> scripts_waiting_;
  std::function<void()> close_controller_;
  std::function<void()> browser_exited_;
  AcceleratorKeyRaiser accelerator_key_;
};

}  // namespace larkomir::webview2::runtime_double
