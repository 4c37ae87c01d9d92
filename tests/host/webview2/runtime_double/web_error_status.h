// The web error status the runtime reports for a certificate error of the engine, by the error's
// name as the DevTools protocol gives it ("ERR_CERT_DATE_INVALID", with or without "net::").
#pragma once

#include <string_view>

namespace larkomir::webview2::runtime_double {

// COREWEBVIEW2_WEB_ERROR_STATUS values the double reports.
inline constexpr int web_error_unknown = 0;
inline constexpr int web_error_connection_aborted = 9;

[[nodiscard]] int web_error_status_of(std::string_view net_error);

}  // namespace larkomir::webview2::runtime_double
