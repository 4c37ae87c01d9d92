#include "navigation_policy.h"

#include "config/identity.h"

namespace larkomir {

host::NavigationAnswer allow_service_origin_only(const url::Url& address) noexcept {
  using enum host::NavigationAnswer;
  if (address.scheme() != config::service_scheme) return refuse;
  if (!address.has_host() || address.hostname() != config::service_host) return refuse;
  if (address.port_or_default() != config::service_port) return refuse;
  if (!address.username().empty()) return refuse;
  if (address.has_password()) return refuse;
  return allow;
}

host::NewWindowResponse deny_new_window(url::Url /*address*/,
                                        host::WindowFeatures /*features*/) noexcept {
  // Both arguments, and the opener references the features hold, are released on return.
  return host::NewWindowDeny{};
}

}  // namespace larkomir
