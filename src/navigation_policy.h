// Keeps the main window on the service's one origin and opens no other window.
#pragma once

#include "host/navigation.h"
#include "host/new_window.h"
#include "url/url.h"

namespace larkomir {

// Allows only https, the service's host byte for byte, effective port 443, no user name and no
// password; path, query and fragment play no part. Compares against constants: allocates nothing.
[[nodiscard]] host::NavigationAnswer allow_service_origin_only(const url::Url& address) noexcept;

// Refuses every new window.
[[nodiscard]] host::NewWindowResponse deny_new_window(url::Url address,
                                                      host::WindowFeatures features) noexcept;

}  // namespace larkomir
