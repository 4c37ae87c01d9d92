/*
 * Builds the main window from constants once the start address has parsed, so a bad address ends
 * the hook before any window exists. Navigation and new-window decisions are handed to the policy
 * functions, which the host calls later.
 */
#include "main_window_setup.h"

#include <string>

#include "config/identity.h"
#include "navigation_policy.h"
#include "url/url.h"

namespace larkomir {

std::expected<void, host::Error> create_main_window(host::App& app) {
  auto address = url::parse(config::start_url);
  if (!address) {
    return std::unexpected(
        host::Error(host::ErrorKind::url, std::string(url::describe(address.error()))));
  }
  // The parsed address is moved into the builder and must not be used afterwards. Nothing is
  // reported until build returns.
  auto window =
      host::WebViewWindowBuilder(app, main_window_label, host::ExternalUrl{std::move(*address)})
          .title(std::string(config::product_name))
          .inner_size(main_window_width, main_window_height)
          .min_inner_size(main_window_min_width, main_window_min_height)
          .center()
          .background_color(main_window_background)
          .zoom_hotkeys_enabled(true)
          .on_navigation(allow_service_origin_only)
          .on_new_window(deny_new_window)
          .build();
  if (!window) return std::unexpected(std::move(window.error()));
  // The handle is dropped here: the host keeps the window alive, the program keeps nothing.
  return {};
}

}  // namespace larkomir
