// Failures of the WebView2 calls, as the host's webview errors: where it failed and the HRESULT.
#pragma once

#include <windows.h>

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "host/engine_calls.h"
#include "host/engine_settings.h"
#include "host/error.h"

namespace larkomir::webview2::engine {

// "0x80004005".
[[nodiscard]] std::string hresult_text(HRESULT result);

// "<place> failed: HRESULT 0x…".
[[nodiscard]] host::Error web_view_failure(std::string_view place, HRESULT result);

// Every failed engine call is handled here, as host::failure_ends_start classes `call`: the error
// ("<place> failed: HRESULT 0x…") when the failure ends the start, else a warning through the
// host's logging facade (under `log_target`) and success. Never throws.
[[nodiscard]] std::expected<void, host::Error> check(std::string_view log_target,
                                                     host::EngineCall call, std::string_view place,
                                                     HRESULT result) noexcept;

// A setting that cannot be applied, likewise, as host::failure_ends_start classes its value.
[[nodiscard]] std::expected<void, host::Error> check(std::string_view log_target,
                                                     const host::EngineSettingValue& setting,
                                                     std::string_view place,
                                                     HRESULT result) noexcept;

// The one failure step of an engine call: `result` handed to check() under the enclosing file's
// `log_target`, and its error returned from the enclosing function (which returns a
// std::expected<…, host::Error>) when the table classes the failure as ending the start.
#define LARKOMIR_RETURN_IF_FATAL(call, place, result)                             \
  do {                                                                            \
    if (auto larkomir_checked =                                                   \
            ::larkomir::webview2::engine::check(log_target, call, place, result); \
        !larkomir_checked) {                                                      \
      return std::unexpected(std::move(larkomir_checked.error()));                \
    }                                                                             \
  } while (false)

// `result`, or E_POINTER when the call succeeded without the object it promised.
[[nodiscard]] inline HRESULT or_missing(HRESULT result, const void* object) noexcept {
  return FAILED(result) || object != nullptr ? result : E_POINTER;
}

// For calls whose failure changes nothing we could still do: a warning through the host's logging
// facade when `result` is a failure. Never throws, so it is safe inside COM and window callbacks.
void warn_on_failure(std::string_view target, std::string_view place, HRESULT result) noexcept;

}  // namespace larkomir::webview2::engine
