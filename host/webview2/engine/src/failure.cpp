#include "failure.h"

#include <cstdio>

#include "host/logging.h"

namespace larkomir::webview2::engine {

std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

host::Error web_view_failure(std::string_view place, HRESULT result) {
  return host::Error{host::ErrorKind::webview,
                     std::string{place} + " failed: HRESULT " + hresult_text(result),
                     static_cast<std::uint32_t>(result)};
}

namespace {

// The step both classes share: the error when `ends_start`, else a warning and success.
std::expected<void, host::Error> handle(std::string_view log_target, bool ends_start,
                                        std::string_view place, HRESULT result) noexcept {
  if (SUCCEEDED(result)) return {};
  if (!ends_start) {
    warn_on_failure(log_target, place, result);
    return {};
  }
  try {
    return std::unexpected(web_view_failure(place, result));
  } catch (...) {
    // Out of memory for the text: the failure still ends the start, without its place.
    return std::unexpected(host::Error{host::ErrorKind::webview, {}});
  }
}

}  // namespace

std::expected<void, host::Error> check(std::string_view log_target, host::EngineCall call,
                                       std::string_view place, HRESULT result) noexcept {
  return handle(log_target, host::failure_ends_start(call), place, result);
}

std::expected<void, host::Error> check(std::string_view log_target,
                                       const host::EngineSettingValue& setting,
                                       std::string_view place, HRESULT result) noexcept {
  return handle(log_target, host::failure_ends_start(setting), place, result);
}

void warn_on_failure(std::string_view target, std::string_view place, HRESULT result) noexcept {
  if (SUCCEEDED(result)) return;
  try {
    host::log::warn(target, {place, " failed: HRESULT ", hresult_text(result)});
  } catch (...) {
    // Out of memory for the text: the warning is dropped, as the facade drops what it cannot
    // format.
  }
}

}  // namespace larkomir::webview2::engine
