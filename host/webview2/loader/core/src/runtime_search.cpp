/*
 * Decides which WebView2 Runtime to use, and reaches the machine only through the callbacks and
 * values held in RuntimeSearch. find_runtime takes one of two paths: a folder named by the caller
 * is the sole candidate, otherwise the registrations are tried channel by channel through
 * installed_runtime. Both paths build the client DLL's path with client_dll_path and require
 * file_exists to confirm it before a RuntimeChoice is returned. The key builders at the end name
 * the registry places a registration is read from.
 */
#include "webview2/loader/core/runtime_search.h"

#include <algorithm>

#include "webview2/loader/core/absolute_path.h"

namespace larkomir::webview2::loader {
namespace {

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Returns a view into the caller's text, so that text must outlive the result. A drive root loses
// its separator too: "C:\" becomes "C:", which join turns back into "C:\name".
std::wstring_view without_trailing_separators(std::wstring_view path) {
  while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
  return path;
}

// Trailing separators go first, since otherwise "C:\rt\130.0.2849.39\" would yield an empty name
// instead of "130.0.2849.39". Text without a separator is returned whole.
std::wstring_view last_component(std::wstring_view path) {
  path = without_trailing_separators(path);
  const auto separator = path.find_last_of(L"\\/");
  return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

std::wstring join(std::wstring_view directory, std::wstring_view name) {
  std::wstring path{without_trailing_separators(directory)};
  path += L'\\';
  path += name;
  return path;
}

std::wstring_view architecture_folder(Architecture architecture) {
  switch (architecture) {
    case Architecture::x64:
      return L"x64";
    case Architecture::x86:
      return L"x86";
    case Architecture::arm64:
      return L"arm64";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

// Every doubt about a registration ends in nullopt rather than an error, so that the search can
// move on to the next root or channel.
std::optional<RuntimeChoice> installed_runtime(const RuntimeSearch& search, RegistryRoot root,
                                               ReleaseChannel channel) {
  const auto registration = search.registration(root, channel);
  // An uninstall leaves pv at 0.0.0.0 (and may leave the folder value behind); a registration
  // without pv, as a portable runtime's, is judged by its folder alone.
  if (registration.pv && !pv_means_installed(*registration.pv)) return std::nullopt;
  // A relative folder would be found from whatever the current folder is.
  if (!registration.ebwebview_folder || !is_absolute_path(*registration.ebwebview_folder)) {
    return std::nullopt;
  }
  // The version comes from the folder's own name, not from pv, so a folder whose last component is
  // not a four-part version is rejected. A version equal to the minimum is accepted.
  const auto version = parse_runtime_version(last_component(*registration.ebwebview_folder));
  if (!version || *version < minimum_runtime_version) return std::nullopt;
  auto client_dll = client_dll_path(*registration.ebwebview_folder, search.architecture);
  if (!search.file_exists(client_dll)) return std::nullopt;
  return RuntimeChoice{*registration.ebwebview_folder, std::move(client_dll),
                       RuntimeType::evergreen, version, channel};
}

}  // namespace

std::wstring client_dll_path(std::wstring_view runtime_folder, Architecture architecture) {
  auto path = join(runtime_folder, L"EBWebView");
  path = join(path, architecture_folder(architecture));
  return join(path, L"EmbeddedBrowserWebView.dll");
}

// Matches whole path components, so "C:/Program Files/Microsoft/Edge/Application" is recognised
// while "Edge Beta\Application" is not.
bool names_edge_browser(std::wstring_view folder) {
  std::wstring lower{folder};
  std::ranges::replace(lower, L'/', L'\\');
  // Path names compare case-insensitively; the ASCII letters of this pattern are all that matter.
  for (auto& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  // The added separator lets a path that ends in "Application" match the pattern, which closes
  // with one.
  lower += L'\\';
  return lower.find(L"\\edge\\application\\") != std::wstring::npos;
}

std::wstring resolve_runtime_folder(std::wstring_view folder,
                                    std::wstring_view executable_directory) {
  if (is_absolute_path(folder)) return std::wstring{folder};
  return join(executable_directory, folder);
}

std::wstring clients_key(ReleaseChannel channel) {
  return std::wstring{L"Software\\Microsoft\\EdgeUpdate\\Clients\\"} +
         std::wstring{client_guid(channel)};
}

std::wstring client_state_key(ReleaseChannel channel) {
  return std::wstring{L"Software\\Microsoft\\EdgeUpdate\\ClientState\\"} +
         std::wstring{client_guid(channel)};
}

std::expected<RuntimeChoice, RuntimeSearchError> find_runtime(const RuntimeSearch& search) {
  // A named folder never falls back to the registrations: if its client DLL is absent, the answer
  // is not_found even when an installed runtime exists.
  if (search.browser_executable_folder) {
    if (names_edge_browser(*search.browser_executable_folder)) {
      return std::unexpected(RuntimeSearchError::edge_browser_folder);
    }
    auto folder =
        resolve_runtime_folder(*search.browser_executable_folder, search.executable_directory);
    auto client_dll = client_dll_path(folder, search.architecture);
    if (!search.file_exists(client_dll)) return std::unexpected(RuntimeSearchError::not_found);
    // Version and channel stay empty here, because neither is looked up for a named folder.
    return RuntimeChoice{std::move(folder), std::move(client_dll), RuntimeType::fixed_version,
                         std::nullopt, std::nullopt};
  }
  // The channel is the outer loop, so it outweighs the root: a per-user runtime of an earlier
  // channel is chosen before a machine-wide one of a later channel. Within one channel the
  // machine-wide registration comes first.
  for (const auto channel : search.channels) {
    for (const auto root : {RegistryRoot::local_machine, RegistryRoot::current_user}) {
      if (auto choice = installed_runtime(search, root, channel)) return *std::move(choice);
    }
  }
  return std::unexpected(RuntimeSearchError::not_found);
}

}  // namespace larkomir::webview2::loader
