// The controller (ICoreWebView2Controller up to ICoreWebView2Controller4): the page's window in
// the host's parent window, its bounds, visibility, focus and colour, and the web view it holds.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "double_object.h"
#include "generated/stubs.h"
#include "make_guarded.h"
#include "subscriptions.h"
#include "web_view.h"

namespace larkomir::webview2::runtime_double {

class Controller : public EventSource<DoubleObject<StubICoreWebView2Controller4>> {
 public:
  // The page's window shows `background` from the start, until a page paints.
  Controller(HWND parent, COREWEBVIEW2_COLOR background, std::function<void()> browser_exited);

  // A final release closes the controller, as with the runtime: the page's window goes with it.
  ~Controller() override;

  // ICoreWebView2Controller up to the scripted version.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  // Once closed (Close, the parent window destroyed, a browser crash) every method but Close
  // fails.
  HRESULT admit(const char* method);
  // Engine mode: the web view's page on the test's browser, painted into the view window.
  HRESULT start_engine() { return web_view_->start_engine(view_); }

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override;
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override;

 protected:
  [[nodiscard]] std::span<const char* const> raised_events() const override;

 private:
  // What the runtime answers to put_Bounds and put_IsVisible while the top-level window is hidden
  // or minimised is not documented: accepted, or the script's failure.
  HRESULT refused_while_hidden(const char* method) const;
  // AcceleratorKeyPressed, for a key of the page's window or the script's: the runtime waits for
  // the handlers, as in windowed hosting; the outcome is logged. True when a handler marked the
  // key handled (it goes no further).
  bool raise_accelerator_key(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtual_key,
                             const COREWEBVIEW2_PHYSICAL_KEY_STATUS& status);

  HWND parent_;
  bool closed_ = false;
  HWND view_ = nullptr;
  RECT bounds_{};
  BOOL visible_ = TRUE;
  BOOL allow_external_drop_ = TRUE;
  COREWEBVIEW2_COLOR background_;
  Microsoft::WRL::ComPtr<WebView> web_view_ = [] {
    auto web_view = make_guarded<WebView>();
    return web_view;
  }();
};

}  // namespace larkomir::webview2::runtime_double
