// Engine mode: the double hands its pages to a Chromium that the test started, reached over the
// DevTools protocol. LARKOMIR_WEBVIEW2_DOUBLE_ENGINE names a file (a Windows path) that the test
// rewrites whenever it starts another browser, read at each controller creation:
//
//   <DevTools port>
//   <the browser's WebSocket path, /devtools/browser/…>
//   <the browser's download folder, as the browser sees it>
//   <the same folder as a Windows path>
//
// Without the variable the double plays its script alone (scripted mode).
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace larkomir::webview2::runtime_double {

struct EngineEndpoint {
  std::uint16_t port = 0;
  std::string browser_path;
  std::string download_folder;
  std::wstring download_folder_windows;
};

[[nodiscard]] bool engine_mode();

// The browser to use now.
[[nodiscard]] std::expected<EngineEndpoint, std::string> engine_endpoint();

// The environment options' language, which the engine's pages get as their locale and
// Accept-Language (empty: the browser's own).
void set_engine_language(std::wstring language);
[[nodiscard]] const std::wstring& engine_language();

}  // namespace larkomir::webview2::runtime_double
