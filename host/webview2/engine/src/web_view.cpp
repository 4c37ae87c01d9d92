#include "web_view.h"

#include "failure.h"

namespace larkomir::webview2::engine {

void WebView2WebView::reload() {
  if (web_view_)
    warn_on_failure("webview2::web_view", "ICoreWebView2::Reload", web_view_->Reload());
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
  if (controller_) controller_->Close();
  web_view_.Reset();
  controller_.Reset();
}

}  // namespace larkomir::webview2::engine
