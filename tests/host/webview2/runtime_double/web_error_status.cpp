#include "web_error_status.h"

#include <array>
#include <utility>

namespace larkomir::webview2::runtime_double {
namespace {

// Chromium's certificate errors and the COREWEBVIEW2_WEB_ERROR_STATUS each becomes, by the
// statuses' own descriptions; any other certificate error is "invalid". (The double learns of no
// other network error's name: a failed load is reported UNKNOWN.)
constexpr std::array<std::pair<std::string_view, int>, 5> statuses = {{
    {"ERR_CERT_COMMON_NAME_INVALID", 1},  // CERTIFICATE_COMMON_NAME_IS_INCORRECT
    {"ERR_CERT_DATE_INVALID", 2},         // CERTIFICATE_EXPIRED
    {"ERR_BAD_SSL_CLIENT_AUTH_CERT", 3},  // CLIENT_CERTIFICATE_CONTAINS_ERRORS
    {"ERR_CERT_REVOKED", 4},              // CERTIFICATE_REVOKED
    {"ERR_CERT_AUTHORITY_INVALID", 5},    // CERTIFICATE_IS_INVALID
}};
constexpr int certificate_is_invalid = 5;

}  // namespace

int web_error_status_of(std::string_view net_error) {
  if (net_error.starts_with("net::")) net_error.remove_prefix(5);
  for (const auto& [name, status] : statuses) {
    if (name == net_error) return status;
  }
  return net_error.starts_with("ERR_CERT_") ? certificate_is_invalid : web_error_unknown;
}

}  // namespace larkomir::webview2::runtime_double
