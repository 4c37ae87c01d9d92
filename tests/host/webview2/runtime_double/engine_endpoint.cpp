/*
 * Finds and parses the engine's endpoint file, and holds the language for its pages. The variable
 * and the file are read again on every call, so a rewritten file takes effect at the next
 * engine_endpoint. The language is a process-wide value that EnginePage::start reads once, so a
 * later change leaves pages already started as they were.
 */
#include "engine_endpoint.h"

#include <windows.h>

#include <fstream>
#include <utility>

#include "call_log.h"

namespace larkomir::webview2::runtime_double {
namespace {

std::wstring endpoint_file() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LARKOMIR_WEBVIEW2_DOUBLE_ENGINE", path, MAX_PATH);
  // Zero means unset or empty. A value too long for the buffer returns the size needed, above
  // MAX_PATH, so 259 characters is the longest accepted.
  if (length == 0 || length >= MAX_PATH) return {};
  return path;
}

}  // namespace

bool engine_mode() {
  return !endpoint_file().empty();
}

std::expected<EngineEndpoint, std::string> engine_endpoint() {
  const std::wstring file_name = endpoint_file();
  std::ifstream file{file_name.c_str()};
  EngineEndpoint endpoint;
  std::string port, download_folder_windows;
  // A file that cannot be opened fails at the first getline, so it gives the same error as one
  // with too few lines.
  if (!std::getline(file, port) || !std::getline(file, endpoint.browser_path) ||
      !std::getline(file, endpoint.download_folder) ||
      !std::getline(file, download_folder_windows)) {
    return std::unexpected("unreadable engine endpoint " + utf8(file_name.c_str()));
  }
  try {
    endpoint.port = static_cast<std::uint16_t>(std::stoul(port));
  } catch (const std::exception&) {
    return std::unexpected("no DevTools port in " + utf8(file_name.c_str()));
  }
  endpoint.download_folder_windows = wide(download_folder_windows);
  return endpoint;
}

namespace {

std::wstring& language() {
  static std::wstring value;
  return value;
}

}  // namespace

void set_engine_language(std::wstring value) {
  language() = std::move(value);
}

const std::wstring& engine_language() {
  return language();
}

}  // namespace larkomir::webview2::runtime_double
