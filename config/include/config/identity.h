// The program's identity and the one origin it shows, compiled in.
#pragma once

#include <cstdint>
#include <string_view>

#include "larkomir/product.h"

namespace larkomir::config {

// The window title, the key by which a second instance finds the first, the failure report's
// caption and the name in the version record: one constant.
inline constexpr std::string_view product_name = LARKOMIR_PRODUCT_NAME;
inline constexpr std::string_view version_text = LARKOMIR_VERSION_TEXT;
inline constexpr std::string_view app_identifier = LARKOMIR_APP_IDENTIFIER;
inline constexpr std::string_view maker_name = LARKOMIR_MAKER_NAME;

inline constexpr std::string_view description = "Ларкомир для Windows";
inline constexpr std::string_view package_name = "larkomir";
inline constexpr std::string_view authors = "";

// The service's host, lower-case ASCII as the URL parser serialises it; its origin is
// https://<service_host>:443.
inline constexpr std::string_view service_host = LARKOMIR_SERVICE_HOST;
inline constexpr std::string_view service_scheme = "https";
inline constexpr std::uint16_t service_port = 443;
inline constexpr std::string_view start_url = "https://" LARKOMIR_SERVICE_HOST "/";

}  // namespace larkomir::config
