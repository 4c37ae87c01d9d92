#include "host/app.h"

#include "runtime.h"

namespace host {

WebviewWindowBuilder::WebviewWindowBuilder(App& app, std::string label, ExternalUrl address)
    : runtime_(app.runtime_) {
  window_.label = label;
  webview_.label = std::move(label);
  webview_.url = std::string(address.url.href());
}

WebviewWindowBuilder& WebviewWindowBuilder::given(WindowSetting setting) {
  window_.given_settings.push_back(setting);
  return *this;
}

WebviewWindowBuilder WebviewWindowBuilder::title(std::string title) && {
  window_.title = std::move(title);
  return std::move(given(WindowSetting::title));
}

WebviewWindowBuilder WebviewWindowBuilder::inner_size(double width, double height) && {
  window_.inner_size = {width, height};
  return std::move(given(WindowSetting::inner_size));
}

WebviewWindowBuilder WebviewWindowBuilder::min_inner_size(double width, double height) && {
  window_.min_inner_size = LogicalSize{width, height};
  return std::move(given(WindowSetting::min_inner_size));
}

WebviewWindowBuilder WebviewWindowBuilder::center() && {
  window_.center = true;
  return std::move(given(WindowSetting::center));
}

WebviewWindowBuilder WebviewWindowBuilder::background_color(Color color) && {
  window_.background_color = color;
  webview_.background_color = color;
  return std::move(given(WindowSetting::background_color));
}

WebviewWindowBuilder WebviewWindowBuilder::zoom_hotkeys_enabled(bool enabled) && {
  webview_.zoom_hotkeys = enabled;
  return std::move(given(WindowSetting::zoom_hotkeys));
}

WebviewWindowBuilder WebviewWindowBuilder::on_navigation(NavigationPredicate predicate) && {
  webview_.navigation_predicate = std::move(predicate);
  return std::move(given(WindowSetting::navigation_predicate));
}

WebviewWindowBuilder WebviewWindowBuilder::on_new_window(NewWindowHook hook) && {
  webview_.new_window_hook = std::move(hook);
  return std::move(given(WindowSetting::new_window_hook));
}

std::expected<WebviewWindow, Error> WebviewWindowBuilder::build() && {
  return runtime_->create_window(std::move(window_), std::move(webview_));
}

}  // namespace host
