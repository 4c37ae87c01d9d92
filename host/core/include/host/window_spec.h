// Everything the platform layers need to create a window and its web view, as the host core has
// decided it.
#pragma once

#include <optional>
#include <string>

#include "host/geometry.h"
#include "host/icon.h"
#include "host/navigation.h"
#include "host/new_window.h"

namespace larkomir::host {

// A top-level window: WS_OVERLAPPEDWINDOW, shown, activated and focused when created; not
// maximised, minimised, full screen, topmost or transparent; no forced colour scheme.
struct WindowSpec {
  std::string label;
  std::string title;  // fixed: the page's document title never replaces it
  LogicalSize inner_size{800, 600};
  std::optional<LogicalSize> min_inner_size;
  std::optional<LogicalSize> max_inner_size;
  bool center = false;
  // Painted on WM_ERASEBKGND with a solid brush of its red, green and blue.
  std::optional<Color> background_color;
  // The caption's small icon (WM_SETICON ICON_SMALL); ICON_BIG is sent with no icon.
  std::optional<Icon> icon;
  bool resizable = true;
};

// The web view that fills a window's client area.
struct WebViewSpec {
  std::string label;
  std::string url;  // the external address to load first, serialised
  bool zoom_hotkeys = false;
  // ICoreWebView2Controller2::put_DefaultBackgroundColor.
  std::optional<Color> background_color;
  // The host's own drop target stands in for the engine's external drop.
  bool drag_drop = true;
  NavigationPredicate navigation_predicate;
  NewWindowHook new_window_hook;
};

}  // namespace larkomir::host
