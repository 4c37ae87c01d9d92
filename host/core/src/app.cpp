#include "host/app.h"

#include "runtime.h"

namespace host {

WebviewWindowBuilder::WebviewWindowBuilder(App& app, std::string label, ExternalUrl address)
    : runtime_(app.runtime_) {
  window_.label = label;
  webview_.label = std::move(label);
  webview_.url = std::string(address.url.href());
}

WebviewWindowBuilder WebviewWindowBuilder::title(std::string title) && {
  window_.title = std::move(title);
  return std::move(*this);
}

WebviewWindowBuilder WebviewWindowBuilder::inner_size(double width, double height) && {
  window_.inner_size = {width, height};
  return std::move(*this);
}

WebviewWindowBuilder WebviewWindowBuilder::min_inner_size(double width, double height) && {
  window_.min_inner_size = LogicalSize{width, height};
  return std::move(*this);
}

WebviewWindowBuilder WebviewWindowBuilder::center() && {
  window_.center = true;
  return std::move(*this);
}

WebviewWindowBuilder WebviewWindowBuilder::background_color(Color color) && {
  window_.background_color = color;
  webview_.background_color = color;
  return std::move(*this);
}

WebviewWindowBuilder WebviewWindowBuilder::zoom_hotkeys_enabled(bool enabled) && {
  webview_.zoom_hotkeys = enabled;
  return std::move(*this);
}

WebviewWindowBuilder WebviewWindowBuilder::on_navigation(NavigationPredicate predicate) && {
  webview_.navigation_predicate = std::move(predicate);
  return std::move(*this);
}

WebviewWindowBuilder WebviewWindowBuilder::on_new_window(NewWindowHook hook) && {
  webview_.new_window_hook = std::move(hook);
  return std::move(*this);
}

std::expected<WebviewWindow, Error> WebviewWindowBuilder::build() && {
  return runtime_->create_window(std::move(window_), std::move(webview_));
}

}  // namespace host
