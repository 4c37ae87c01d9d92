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

namespace host {

class Runtime;

// The running application, handed to the start-up hook; windows are created through it.
class App {
 public:
  explicit App(Runtime& runtime) noexcept : runtime_(&runtime) {}

 private:
  friend class WebviewWindowBuilder;
  Runtime* runtime_;
};

// A handle to a built window. The host keeps the window alive on its own; dropping the handle
// changes nothing.
class WebviewWindow {
 public:
  explicit WebviewWindow(std::string label) : label_(std::move(label)) {}
  [[nodiscard]] const std::string& label() const noexcept { return label_; }

 private:
  std::string label_;
};

// An address loaded from the network, as opposed to the host's local origin.
struct ExternalUrl {
  url::Url url;
};

// Each step takes the builder and gives it back with the setting added; only build() can fail.
class WebviewWindowBuilder {
 public:
  WebviewWindowBuilder(App& app, std::string label, ExternalUrl address);

  [[nodiscard]] WebviewWindowBuilder title(std::string title) &&;
  [[nodiscard]] WebviewWindowBuilder inner_size(double width, double height) &&;
  [[nodiscard]] WebviewWindowBuilder min_inner_size(double width, double height) &&;
  [[nodiscard]] WebviewWindowBuilder center() &&;
  // Used for the window's background and as the web view's default background.
  [[nodiscard]] WebviewWindowBuilder background_color(Color color) &&;
  [[nodiscard]] WebviewWindowBuilder zoom_hotkeys_enabled(bool enabled) &&;
  [[nodiscard]] WebviewWindowBuilder on_navigation(NavigationPredicate predicate) &&;
  [[nodiscard]] WebviewWindowBuilder on_new_window(NewWindowHook hook) &&;

  // Creates the window and its web view and starts loading the address. A label already in use
  // is a window error.
  [[nodiscard]] std::expected<WebviewWindow, Error> build() &&;

 private:
  Runtime* runtime_;
  WindowSpec window_;
  WebViewSpec webview_;
};

}  // namespace host
