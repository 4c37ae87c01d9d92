/*
 * Resolves each loader setting to at most one string by walking an ordered list of places and
 * stopping at the first usable value. One table supplies the names for both the environment lookup
 * and the registry key. resolve_overrides repeats that walk per setting and parses the channel
 * values, leaving the struct's defaults where nothing was found. The machine is reached only
 * through the two callbacks in OverrideSources, and both must be callable.
 */
#include "webview2/loader/core/loader_overrides.h"

#include <array>

#include "webview2/loader/core/absolute_path.h"

namespace larkomir::webview2::loader {
namespace {

// The trailing separator lets a policy name be appended directly.
constexpr std::wstring_view policy_root_key = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

// Each setting with the environment variable and the policy value that override it.
struct OverrideNames {
  LoaderSetting setting;
  std::wstring_view environment_variable;
  std::wstring_view policy_name;
};

// A new LoaderSetting needs a row here, or its names come back empty.
constexpr std::array override_names{
    OverrideNames{LoaderSetting::browser_executable_folder, L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                  L"BrowserExecutableFolder"},
    OverrideNames{LoaderSetting::user_data_folder, L"WEBVIEW2_USER_DATA_FOLDER", L"UserDataFolder"},
    OverrideNames{LoaderSetting::additional_browser_arguments,
                  L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"AdditionalBrowserArguments"},
    OverrideNames{LoaderSetting::release_channel_preference, L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
                  L"ReleaseChannelPreference"},
    OverrideNames{LoaderSetting::channel_search_kind, L"WEBVIEW2_CHANNEL_SEARCH_KIND",
                  L"ChannelSearchKind"},
    OverrideNames{LoaderSetting::release_channels, L"WEBVIEW2_RELEASE_CHANNELS",
                  L"ReleaseChannels"},
};

// Points into the static table, so the result stays valid; null when the setting has no row.
const OverrideNames* names_of(LoaderSetting setting) {
  for (const auto& names : override_names) {
    if (names.setting == setting) return &names;
  }
  return nullptr;
}

std::optional<std::wstring> non_empty(std::optional<std::wstring> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

std::wstring_view environment_variable(LoaderSetting setting) {
  const auto* names = names_of(setting);
  return names ? names->environment_variable : std::wstring_view{};
}

std::wstring_view policy_name(LoaderSetting setting) {
  const auto* names = names_of(setting);
  return names ? names->policy_name : std::wstring_view{};
}

// Ids left unset or empty are skipped. With both ids present a setting gets six locations, three
// per root; the user data folder gets four.
std::vector<PolicyLocation> policy_locations(LoaderSetting setting, const AppIdentity& app) {
  std::vector<std::wstring> ids;
  if (app.app_user_model_id && !app.app_user_model_id->empty()) {
    ids.push_back(*app.app_user_model_id);
  }
  if (app.executable_name && !app.executable_name->empty()) ids.push_back(*app.executable_name);
  if (setting != LoaderSetting::user_data_folder) ids.emplace_back(L"*");

  std::wstring key{policy_root_key};
  key += policy_name(setting);
  std::vector<PolicyLocation> locations;
  // The root is the outer loop, so a machine policy for "*" comes before a per-user policy that
  // names the application exactly.
  for (const auto root : {RegistryRoot::local_machine, RegistryRoot::current_user}) {
    for (const auto& id : ids) locations.push_back({root, key, id});
  }
  return locations;
}

std::optional<std::wstring> resolve_override(LoaderSetting setting, const AppIdentity& app,
                                             const OverrideSources& sources) {
  // A variable that is set but empty falls through to the policies.
  if (auto value = non_empty(sources.environment(environment_variable(setting)))) return value;
  for (const auto& location : policy_locations(setting, app)) {
    auto value = non_empty(sources.policy(location));
    // Only the environment variable's runtime folder may be relative (to the executable's
    // folder); a policy's would be found from whatever the current folder is.
    if (value && setting == LoaderSetting::browser_executable_folder && !is_absolute_path(*value)) {
      // Moves on to the next location, so a relative machine policy doesn't hide an absolute
      // per-user one.
      continue;
    }
    if (value) return value;
  }
  return std::nullopt;
}

LoaderOverrides resolve_overrides(const AppIdentity& app, const OverrideSources& sources) {
  LoaderOverrides overrides;
  overrides.browser_executable_folder =
      resolve_override(LoaderSetting::browser_executable_folder, app, sources);
  overrides.user_data_folder = resolve_override(LoaderSetting::user_data_folder, app, sources);
  overrides.additional_browser_arguments =
      resolve_override(LoaderSetting::additional_browser_arguments, app, sources);
  auto kind = resolve_override(LoaderSetting::channel_search_kind, app, sources);
  // The older setting is read only when the newer one was found nowhere, so a newer policy beats
  // even an older environment variable.
  if (!kind) kind = resolve_override(LoaderSetting::release_channel_preference, app, sources);
  if (kind) overrides.channel_search_kind = parse_channel_search_kind(*kind);
  if (const auto channels = resolve_override(LoaderSetting::release_channels, app, sources)) {
    overrides.release_channels = parse_release_channels(*channels);
  }
  return overrides;
}

std::wstring append_browser_arguments(std::wstring_view ours,
                                      std::optional<std::wstring_view> extra) {
  std::wstring arguments{ours};
  if (extra && !extra->empty()) {
    // No leading space when the caller has no arguments: "" with "--b" gives "--b", while "--a"
    // gives "--a --b".
    if (!arguments.empty()) arguments += L' ';
    arguments += *extra;
  }
  return arguments;
}

}  // namespace larkomir::webview2::loader
