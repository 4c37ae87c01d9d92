#include "web_view.h"

namespace larkomir::webview2 {

WebView2WebView::~WebView2WebView() {
  events_.unsubscribe();
  drop_targets_.revoke();
  if (window_) window_->detach();
  if (controller_) controller_->Close();
  web_view_.Reset();
  controller_.Reset();
  window_.reset();
  environment_.Reset();
}

}  // namespace larkomir::webview2
