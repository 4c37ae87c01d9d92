/*
 * Drives a created web view and takes it down. close() resets web_view_ while the object lives on,
 * so reload, navigate and probe test it first and do nothing afterwards. close() and the
 * destructor share one teardown, which therefore has to bear running twice.
 */
#include "web_view.h"

#include "failure.h"
#include "webview2/abi/com_callback.h"
#include "win32_support/wide_text.h"

namespace larkomir::webview2::engine {

void WebView2WebView::reload() {
  if (web_view_)
    warn_on_failure("webview2::web_view", "ICoreWebView2::Reload", web_view_->Reload());
}

void WebView2WebView::navigate(std::string_view uri) {
  if (web_view_) {
    warn_on_failure("webview2::web_view", "ICoreWebView2::Navigate",
                    web_view_->Navigate(win32_support::to_wide(uri).c_str()));
  }
}

// A script that does nothing: its completion says the page runs scripts again.
void WebView2WebView::probe(std::function<void()> answered) {
  if (!web_view_) return;
  auto completed = abi::make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(
      [answered = std::move(answered)](HRESULT result, LPCWSTR) -> HRESULT {
        // A failed script stays silent: the caller learns of it only by `answered` not being
        // called.
        if (SUCCEEDED(result)) answered();
        return S_OK;
      });
  warn_on_failure("webview2::web_view", "ICoreWebView2::ExecuteScript",
                  web_view_->ExecuteScript(L"0", completed.Get()));
}

// The environment stays, and with it the BrowserProcessExited subscription.
void WebView2WebView::close() {
  tear_down(false);
}

WebView2WebView::~WebView2WebView() {
  tear_down(true);
  window_.reset();
  environment_.Reset();
}

void WebView2WebView::tear_down(bool with_environment_events) noexcept {
  events_.unsubscribe();
  if (with_environment_events) {
    process_events_.reset();
  } else {
    process_events_.unsubscribe_web_view();
  }
  drop_targets_.revoke();
  if (window_) window_->detach();
  // After close() the pointer is null, so the destructor's pass does not close the controller
  // again. Close() has to come before the Reset below, which drops the pointer it needs.
  if (controller_) controller_->Close();
  web_view_.Reset();
  controller_.Reset();
}

}  // namespace larkomir::webview2::engine
