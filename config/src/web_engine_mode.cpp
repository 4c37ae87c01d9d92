/*
 * Turns the mode name and runtime folder given to the build into a host::WebViewInstallMode, or
 * into a message saying why not. Names match exactly, case included. The folder is checked by its
 * text alone, one component at a time; the disk is not consulted.
 */
#include "config/web_engine_mode.h"

#include "larkomir/web_engine_mode.h"

namespace larkomir::config {
namespace {

// A name inside one folder: not empty, "." or "..", none of the characters Windows refuses, and
// no trailing dot or space (which Windows drops, so that "x." would name "x").
bool plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  for (const char c : name) {
    // Where char is signed, the bytes of non-ASCII UTF-8 are negative and would count as control
    // characters without the cast. The colon in the list refuses drive prefixes such as "C:".
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view(":*?\"<>|").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool path_inside_program_folder(std::string_view path) {
  if (path.empty()) return false;
  while (true) {
    const auto separator = path.find_first_of("/\\");
    // For "runtime/x64" this checks "runtime", then "x64". A leading, doubled or trailing
    // separator leaves an empty component, so "/runtime" and "runtime/" are both refused.
    if (!plain_name(path.substr(0, separator))) return false;
    if (separator == std::string_view::npos) return true;
    path.remove_prefix(separator + 1);
  }
}

}  // namespace

std::expected<host::WebViewInstallMode, std::string> web_engine_mode_named(
    std::string_view name, std::string_view fixed_runtime_path) {
  if (name == "download-bootstrapper") return host::DownloadBootstrapper{.silent = true};
  if (name == "embed-bootstrapper") return host::EmbedBootstrapper{.silent = true};
  if (name == "offline-installer") return host::OfflineInstaller{.silent = true};
  if (name == "skip") return host::SkipRuntimeInstall{};
  if (name == "fixed-runtime") {
    // The path matters to this mode alone; the others ignore it.
    if (!path_inside_program_folder(fixed_runtime_path)) {
      return std::unexpected(
          "the fixed runtime's path is not a relative path inside the "
          "program's folder: \"" +
          std::string(fixed_runtime_path) + "\"");
    }
    return host::FixedRuntime{.path = host::Path::from_utf8(fixed_runtime_path)};
  }
  return std::unexpected("no web-engine installation mode is named \"" + std::string(name) + "\"");
}

std::expected<host::WebViewInstallMode, std::string> configured_web_engine_mode() {
  return web_engine_mode_named(LARKOMIR_WEBVIEW_INSTALL_MODE, LARKOMIR_WEBVIEW_FIXED_RUNTIME_PATH);
}

}  // namespace larkomir::config
