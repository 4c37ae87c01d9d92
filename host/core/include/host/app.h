// What the start-up hook works with: the running application, and the builder of a window with
// its web view.
#pragma once

#include <expected>
#include <string>

#include "host/error.h"
#include "host/geometry.h"
#include "host/navigation.h"
#include "host/new_window.h"
#include "host/window_spec.h"
#include "url/url.h"

namespace larkomir::host {

class Runtime;

// The running application, handed to the start-up hook; windows are created through it.
class App {
 public:
  explicit App(Runtime& runtime) noexcept : runtime_(&runtime) {}

 private:
  friend class WebViewWindowBuilder;
  Runtime* runtime_;
};

// A handle to a built window. The host keeps the window alive on its own; dropping the handle
// changes nothing.
class WebViewWindow {
 public:
  explicit WebViewWindow(std::string label) : label_(std::move(label)) {}
  [[nodiscard]] const std::string& label() const noexcept { return label_; }

 private:
  std::string label_;
};

// An address loaded from the network, as opposed to the host's local origin.
struct ExternalUrl {
  url::Url url;
};

// Each step takes the builder and gives it back with the setting added; only build() can fail.
class WebViewWindowBuilder {
 public:
  WebViewWindowBuilder(App& app, std::string label, ExternalUrl address);

  [[nodiscard]] WebViewWindowBuilder title(std::string title) &&;
  [[nodiscard]] WebViewWindowBuilder inner_size(double width, double height) &&;
  [[nodiscard]] WebViewWindowBuilder min_inner_size(double width, double height) &&;
  [[nodiscard]] WebViewWindowBuilder center() &&;
  // Used for the window's background and as the web view's default background.
  [[nodiscard]] WebViewWindowBuilder background_color(Color color) &&;
  [[nodiscard]] WebViewWindowBuilder zoom_hotkeys_enabled(bool enabled) &&;
  [[nodiscard]] WebViewWindowBuilder on_navigation(NavigationPredicate predicate) &&;
  [[nodiscard]] WebViewWindowBuilder on_new_window(NewWindowHook hook) &&;

  // Creates the window and its web view and starts loading the address. A label already in use
  // is a window error.
  [[nodiscard]] std::expected<WebViewWindow, Error> build() &&;

 private:
  Runtime* runtime_;
  WindowSpec window_;
  WebViewSpec web_view_;
};

}  // namespace larkomir::host
