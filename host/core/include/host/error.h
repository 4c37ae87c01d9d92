// The error that the window host hands back from start, from a build, or from a hook.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace larkomir::host {

// What went wrong, as the first words of the failure description tell it.
enum class ErrorKind : std::uint8_t {
  runtime,  // the event loop or the platform runtime could not be created
  io,       // a file-system operation failed
  url,      // an address did not parse
  webview,  // the web engine could not be found or started
  window,   // a native window could not be created
  config,   // the built-in configuration is unusable
  setup,    // the start-up hook failed
};

class Error {
 public:
  Error(ErrorKind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}
  // With the status code the engine answered (an HRESULT), for decisions that depend on it.
  Error(ErrorKind kind, std::string detail, std::uint32_t engine_status)
      : kind_(kind), detail_(std::move(detail)), engine_status_(engine_status) {}

  [[nodiscard]] ErrorKind kind() const noexcept { return kind_; }
  [[nodiscard]] const std::string& detail() const noexcept { return detail_; }
  [[nodiscard]] std::optional<std::uint32_t> engine_status() const noexcept {
    return engine_status_;
  }

  // The failure description shown to people, in English, on one line:
  // "runtime error: " followed by the detail, "io error: " …, "webview error: " … .
  [[nodiscard]] std::string describe() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  ErrorKind kind_;
  std::string detail_;
  std::optional<std::uint32_t> engine_status_;
};

[[nodiscard]] std::string_view prefix_of(ErrorKind kind) noexcept;

}  // namespace larkomir::host
