// The WebView2 loader's documented overrides: environment variables first, then the registry
// policies under Software\Policies\Microsoft\Edge\WebView2 (HKLM, then HKCU), each keyed by the
// application's id. Microsoft documents them on the WebView2 reference's Globals page
// (CreateCoreWebView2EnvironmentWithOptions).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webview2/loader/core/release_channel.h"

namespace larkomir::webview2::loader {

enum class LoaderSetting {
  browser_executable_folder,
  user_data_folder,
  additional_browser_arguments,
  release_channel_preference,  // the older form of channel_search_kind
  channel_search_kind,
  release_channels,
};

// "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER" and so on.
[[nodiscard]] std::wstring_view environment_variable(LoaderSetting setting);
// The policy's key name below the WebView2 policy key ("BrowserExecutableFolder" and so on).
[[nodiscard]] std::wstring_view policy_name(LoaderSetting setting);

enum class RegistryRoot { local_machine, current_user };

struct PolicyLocation {
  RegistryRoot root;
  std::wstring key;         // below the root
  std::wstring value_name;  // the application id the value applies to

  friend bool operator==(const PolicyLocation&, const PolicyLocation&) = default;
};

// The ids under which a policy may name this application, most specific first.
struct AppIdentity {
  std::optional<std::wstring> app_user_model_id;  // only when the process has set one
  std::optional<std::wstring> executable_name;    // "Larkomir.exe"
};

// Where the policy for a setting is looked up, in the order the loader tries them. The "*" id
// (every application) is not honoured for the user data folder.
[[nodiscard]] std::vector<PolicyLocation> policy_locations(LoaderSetting setting,
                                                           const AppIdentity& app);

// What the machine says: an environment variable's value, a policy value (DWORD policies given as
// their decimal text). Empty values count as absent.
struct OverrideSources {
  std::function<std::optional<std::wstring>(std::wstring_view name)> environment;
  std::function<std::optional<std::wstring>(const PolicyLocation&)> policy;
};

// The value that overrides a setting: its environment variable when set, else the first policy
// value found. A browser executable folder policy that is not an absolute path counts as absent.
[[nodiscard]] std::optional<std::wstring> resolve_override(LoaderSetting setting,
                                                           const AppIdentity& app,
                                                           const OverrideSources& sources);

struct LoaderOverrides {
  std::optional<std::wstring> browser_executable_folder;     // replaces the caller's folder
  std::optional<std::wstring> user_data_folder;              // replaces the caller's folder
  std::optional<std::wstring> additional_browser_arguments;  // appended to the caller's
  ChannelSearchKind channel_search_kind = ChannelSearchKind::most_stable_first;
  std::vector<ReleaseChannel> release_channels{all_release_channels.begin(),
                                               all_release_channels.end()};
};

// Every override at once. The channel search kind comes from its own override when present, else
// from the older release-channel preference.
[[nodiscard]] LoaderOverrides resolve_overrides(const AppIdentity& app,
                                                const OverrideSources& sources);

// The caller's browser arguments with the overriding ones appended after a space. Chromium lets
// the last occurrence of a switch win, so appending the same arguments twice (should the runtime
// also apply the override) changes nothing.
[[nodiscard]] std::wstring append_browser_arguments(std::wstring_view ours,
                                                    std::optional<std::wstring_view> extra);

}  // namespace larkomir::webview2::loader
