/*
 * Collects the settings of a window and of the web view inside it, then hands both to the runtime
 * in one call. The setters work on an expiring builder, change its specs in place and return it by
 * move, so calls chain in whatever order suits and a repeated setting replaces the earlier one.
 * build() moves the specs out, so a builder serves for one window.
 */
#include "host/app.h"

#include "runtime.h"

namespace larkomir::host {

WebViewWindowBuilder::WebViewWindowBuilder(App& app, std::string label, ExternalUrl address)
    : runtime_(app.runtime_) {
  // Copied here because the next line moves the string out; in the opposite order the window could
  // end up without its label.
  window_.label = label;
  web_view_.label = std::move(label);
  web_view_.url = std::string(address.url.href());
}

WebViewWindowBuilder WebViewWindowBuilder::title(std::string title) && {
  window_.title = std::move(title);
  return std::move(*this);
}

WebViewWindowBuilder WebViewWindowBuilder::inner_size(double width, double height) && {
  window_.inner_size = {width, height};
  return std::move(*this);
}

WebViewWindowBuilder WebViewWindowBuilder::min_inner_size(double width, double height) && {
  window_.min_inner_size = LogicalSize{width, height};
  return std::move(*this);
}

WebViewWindowBuilder WebViewWindowBuilder::center() && {
  window_.center = true;
  return std::move(*this);
}

WebViewWindowBuilder WebViewWindowBuilder::background_color(Color color) && {
  window_.background_color = color;
  web_view_.background_color = color;
  return std::move(*this);
}

WebViewWindowBuilder WebViewWindowBuilder::zoom_hotkeys_enabled(bool enabled) && {
  web_view_.zoom_hotkeys = enabled;
  return std::move(*this);
}

WebViewWindowBuilder WebViewWindowBuilder::on_navigation(NavigationPredicate predicate) && {
  web_view_.navigation_predicate = std::move(predicate);
  return std::move(*this);
}

WebViewWindowBuilder WebViewWindowBuilder::on_new_window(NewWindowHook hook) && {
  web_view_.new_window_hook = std::move(hook);
  return std::move(*this);
}

std::expected<WebViewWindow, Error> WebViewWindowBuilder::build() && {
  return runtime_->create_window(std::move(window_), std::move(web_view_));
}

}  // namespace larkomir::host
