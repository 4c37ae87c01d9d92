// Where the WebView2 runtime's client DLL is: in the folder the caller (or an override) names,
// or in the newest installed runtime that EdgeUpdate registered for a release channel.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webview2/loader/core/loader_overrides.h"
#include "webview2/loader/core/release_channel.h"
#include "webview2/loader/core/runtime_version.h"

namespace larkomir::webview2::loader {

enum class Architecture { x64, x86, arm64 };

// The runtime's client DLL below a runtime folder:
// <folder>\EBWebView\<arch>\EmbeddedBrowserWebView.dll.
[[nodiscard]] std::wstring client_dll_path(std::wstring_view runtime_folder,
                                           Architecture architecture);

// A folder of the stable Edge browser (...\Edge\Application\...), which WebView2 applications may
// not run on.
[[nodiscard]] bool names_edge_browser(std::wstring_view folder);

// A relative folder taken relative to the executable's directory; drive-absolute and UNC paths
// as given.
[[nodiscard]] std::wstring resolve_runtime_folder(std::wstring_view folder,
                                                  std::wstring_view executable_directory);

// EdgeUpdate keys below HKLM (32-bit view) and HKCU. Clients\{GUID} holds `pv`, the installed
// version; ClientState\{GUID} holds `EBWebView`, the installed version's folder.
[[nodiscard]] std::wstring clients_key(ReleaseChannel channel);
[[nodiscard]] std::wstring client_state_key(ReleaseChannel channel);

struct ChannelRegistration {
  std::optional<std::wstring> pv;
  std::optional<std::wstring> ebwebview_folder;
};

// The second argument of the client DLL's entry point.
enum class RuntimeType : int { evergreen = 0, fixed_version = 1 };

struct RuntimeChoice {
  std::wstring folder;
  std::wstring client_dll;
  RuntimeType type;
  std::optional<RuntimeVersion> version;  // installed runtimes only
  std::optional<ReleaseChannel> channel;  // installed runtimes only
};

enum class RuntimeSearchError {
  not_found,            // no usable runtime: the loader's "no runtime" answer
  edge_browser_folder,  // a browser folder of the stable Edge browser was given
};

struct RuntimeSearch {
  std::optional<std::wstring> browser_executable_folder;  // after the overrides
  std::wstring executable_directory;
  Architecture architecture = Architecture::x64;
  std::vector<ReleaseChannel> channels;  // in search order
  std::function<ChannelRegistration(RegistryRoot, ReleaseChannel)> registration;
  std::function<bool(const std::wstring& path)> file_exists;
};

// With a browser folder: that folder's client DLL, which must exist. Without: for each channel in
// order, the per-machine registration, then the per-user one (the order Microsoft documents); a
// registration counts when its `pv` (if present) says installed, its folder is an absolute path
// whose last component is a version of at least minimum_runtime_version, and the client DLL exists
// there.
[[nodiscard]] std::expected<RuntimeChoice, RuntimeSearchError> find_runtime(
    const RuntimeSearch& search);

}  // namespace larkomir::webview2::loader
