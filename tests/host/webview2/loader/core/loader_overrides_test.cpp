/*
 * Pins down how the loader's settings are looked up and combined, against a machine made of
 * in-memory maps and lists. The tests go from the order of registry locations, through the
 * resolution of one setting, to the full set with its defaults. The order they hold is environment
 * first, then machine policy, then user policy, with unusable values skipped so that the next
 * source gets its turn. The last test covers joining the extra browser arguments to the existing
 * ones.
 */
#include "webview2/loader/core/loader_overrides.h"

#include <gtest/gtest.h>

#include <map>

namespace larkomir::webview2::loader {
namespace {

using enum ReleaseChannel;

// A machine with some environment variables and policy values.
struct FakeMachine {
  std::map<std::wstring, std::wstring> environment;
  std::vector<std::pair<PolicyLocation, std::wstring>> policies;
  // Mutable because the policy reader works through a const machine and still has to log its
  // reads.
  mutable std::vector<PolicyLocation> policy_reads;

  // Both functions capture this, so the machine must outlive the sources. A temporary FakeMachine
  // works only when the sources are used up within the same full expression, as in the calls
  // below.
  OverrideSources sources() const {
    return {
        [this](std::wstring_view name) -> std::optional<std::wstring> {
          const auto it = environment.find(std::wstring{name});
          // Absent and empty are kept apart here: a variable set to an empty string is returned as
          // such, and the code under test has to discard it.
          if (it == environment.end()) return std::nullopt;
          return it->second;
        },
        [this](const PolicyLocation& location) -> std::optional<std::wstring> {
          // Logged before the search, so a lookup that finds nothing is counted as well.
          policy_reads.push_back(location);
          for (const auto& [where, value] : policies) {
            if (where == location) return value;
          }
          return std::nullopt;
        },
    };
  }
};

const AppIdentity app{L"Larkomir.AppId", L"Larkomir.exe"};
const std::wstring folder_key =
    L"Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder";

// The root outranks the ID: even the machine's wildcard comes before the user's entry for the
// exact application ID.
TEST(PolicyLocations, MachineBeforeUserAndMostSpecificIdFirst) {
  const std::vector<PolicyLocation> expected{
      {RegistryRoot::local_machine, folder_key, L"Larkomir.AppId"},
      {RegistryRoot::local_machine, folder_key, L"Larkomir.exe"},
      {RegistryRoot::local_machine, folder_key, L"*"},
      {RegistryRoot::current_user, folder_key, L"Larkomir.AppId"},
      {RegistryRoot::current_user, folder_key, L"Larkomir.exe"},
      {RegistryRoot::current_user, folder_key, L"*"},
  };
  EXPECT_EQ(policy_locations(LoaderSetting::browser_executable_folder, app), expected);
}

TEST(PolicyLocations, NoWildcardForTheUserDataFolderAndNoMissingIds) {
  const auto locations =
      policy_locations(LoaderSetting::user_data_folder, AppIdentity{std::nullopt, L"Larkomir.exe"});
  // Two roots times one ID. Without an application ID no empty name may appear, and a wildcard
  // would have made it four.
  ASSERT_EQ(locations.size(), 2u);
  for (const auto& location : locations) {
    EXPECT_EQ(location.value_name, L"Larkomir.exe");
    EXPECT_EQ(location.key, L"Software\\Policies\\Microsoft\\Edge\\WebView2\\UserDataFolder");
  }
}

TEST(ResolveOverride, EnvironmentBeatsPolicyAndSkipsTheRegistry) {
  FakeMachine machine;
  machine.environment[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = L"C:\\from-env";
  machine.policies.push_back({{RegistryRoot::local_machine, folder_key, L"*"}, L"C:\\policy"});
  EXPECT_EQ(resolve_override(LoaderSetting::browser_executable_folder, app, machine.sources()),
            L"C:\\from-env");
  // The value alone would not prove this; the empty log shows that the policies were not consulted
  // at all.
  EXPECT_TRUE(machine.policy_reads.empty());
}

// The user policy is stored first and is the more specific one, yet the machine's wildcard wins.
// The result therefore follows the order of locations and not the order of insertion.
TEST(ResolveOverride, FirstPolicyInOrderWins) {
  FakeMachine machine;
  machine.policies.push_back(
      {{RegistryRoot::current_user, folder_key, L"Larkomir.AppId"}, L"C:\\U"});
  machine.policies.push_back({{RegistryRoot::local_machine, folder_key, L"*"}, L"C:\\M"});
  EXPECT_EQ(resolve_override(LoaderSetting::browser_executable_folder, app, machine.sources()),
            L"C:\\M");
}

// Three forms that are not absolute: a plain relative name, a path relative to the current folder
// of drive C, and one with a root but no drive. Each is skipped in turn, so the search goes on to
// the next location.
TEST(ResolveOverride, RuntimeFolderPolicyThatIsNotAbsoluteCountsAsAbsent) {
  FakeMachine machine;
  machine.policies.push_back({{RegistryRoot::local_machine, folder_key, L"Larkomir.AppId"}, L"rt"});
  machine.policies.push_back({{RegistryRoot::local_machine, folder_key, L"Larkomir.exe"}, L"C:rt"});
  machine.policies.push_back({{RegistryRoot::local_machine, folder_key, L"*"}, L"\\rt"});
  EXPECT_FALSE(resolve_override(LoaderSetting::browser_executable_folder, app, machine.sources()));
  // A network path is absolute. It sits at the last location in the order, so finding it shows
  // that the rejected values before it did not end the search.
  machine.policies.push_back({{RegistryRoot::current_user, folder_key, L"*"}, L"\\\\srv\\rt"});
  EXPECT_EQ(resolve_override(LoaderSetting::browser_executable_folder, app, machine.sources()),
            L"\\\\srv\\rt");
  // The environment variable keeps its meaning: relative to the executable's folder.
  machine.environment[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = L"rt";
  EXPECT_EQ(resolve_override(LoaderSetting::browser_executable_folder, app, machine.sources()),
            L"rt");
  // Other folders are not the runtime's: a relative user data folder policy is passed on.
  const std::wstring data_key = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\UserDataFolder";
  machine.policies.push_back({{RegistryRoot::local_machine, data_key, L"Larkomir.exe"}, L"data"});
  EXPECT_EQ(resolve_override(LoaderSetting::user_data_folder, app, machine.sources()), L"data");
}

// The empty variable does not hide the policies, and the empty machine policy does not hide the
// user's: the third source supplies the value.
TEST(ResolveOverride, EmptyValuesCountAsAbsent) {
  FakeMachine machine;
  machine.environment[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = L"";
  machine.policies.push_back({{RegistryRoot::local_machine, folder_key, L"Larkomir.exe"}, L""});
  machine.policies.push_back({{RegistryRoot::current_user, folder_key, L"*"}, L"C:\\user"});
  EXPECT_EQ(resolve_override(LoaderSetting::browser_executable_folder, app, machine.sources()),
            L"C:\\user");
  EXPECT_FALSE(resolve_override(LoaderSetting::user_data_folder, app, FakeMachine{}.sources()));
}

// Each variable has a different value, so a setting read under another's name would fail its
// comparison.
TEST(ResolveOverrides, ReadsEverySettingUnderItsOwnName) {
  FakeMachine machine;
  machine.environment = {
      {L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"fixed"},
      {L"WEBVIEW2_USER_DATA_FOLDER", L"C:\\data"},
      {L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"--remote-debugging-port=9222"},
      {L"WEBVIEW2_RELEASE_CHANNELS", L"3,0"},
  };
  const auto overrides = resolve_overrides(app, machine.sources());
  EXPECT_EQ(overrides.browser_executable_folder, L"fixed");
  EXPECT_EQ(overrides.user_data_folder, L"C:\\data");
  EXPECT_EQ(overrides.additional_browser_arguments, L"--remote-debugging-port=9222");
  // 3 gives canary and 0 gives stable, kept in the order they were listed. The search kind is a
  // separate setting and stays at its default.
  EXPECT_EQ(overrides.release_channels, (std::vector<ReleaseChannel>{canary, stable}));
  EXPECT_EQ(overrides.channel_search_kind, ChannelSearchKind::most_stable_first);
}

// Unset folders and arguments stay empty, while the channels and the search kind get real
// defaults.
TEST(ResolveOverrides, DefaultsSearchEveryChannelMostStableFirst) {
  const auto overrides = resolve_overrides(app, FakeMachine{}.sources());
  EXPECT_FALSE(overrides.browser_executable_folder);
  EXPECT_FALSE(overrides.user_data_folder);
  EXPECT_FALSE(overrides.additional_browser_arguments);
  EXPECT_EQ(overrides.release_channels, (std::vector<ReleaseChannel>{stable, beta, dev, canary}));
  EXPECT_EQ(overrides.channel_search_kind, ChannelSearchKind::most_stable_first);
}

// The older preference alone still works, with 1 meaning least stable first. When both are set,
// the newer variable's 0 decides.
TEST(ResolveOverrides, ChannelSearchKindBeatsTheOlderPreference) {
  FakeMachine legacy_only;
  legacy_only.environment[L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"] = L"1";
  EXPECT_EQ(resolve_overrides(app, legacy_only.sources()).channel_search_kind,
            ChannelSearchKind::least_stable_first);

  // A copy has its own maps, and its sources capture the copy, so legacy_only is unaffected by the
  // added variable.
  FakeMachine both = legacy_only;
  both.environment[L"WEBVIEW2_CHANNEL_SEARCH_KIND"] = L"0";
  EXPECT_EQ(resolve_overrides(app, both.sources()).channel_search_kind,
            ChannelSearchKind::most_stable_first);

  // The older preference is also honoured as a policy, under its own key and through the wildcard.
  FakeMachine policy;
  policy.policies.push_back(
      {{RegistryRoot::current_user,
        L"Software\\Policies\\Microsoft\\Edge\\WebView2\\ReleaseChannelPreference", L"*"},
       L"1"});
  EXPECT_EQ(resolve_overrides(app, policy.sources()).channel_search_kind,
            ChannelSearchKind::least_stable_first);
}

// The space is added only between two non-empty parts, so neither a missing nor an empty addition
// leaves a trailing one.
TEST(AppendBrowserArguments, AppendsAfterOneSpace) {
  EXPECT_EQ(append_browser_arguments(L"--a --b", L"--c"), L"--a --b --c");
  EXPECT_EQ(append_browser_arguments(L"", L"--c"), L"--c");
  EXPECT_EQ(append_browser_arguments(L"--a", std::nullopt), L"--a");
  EXPECT_EQ(append_browser_arguments(L"--a", L""), L"--a");
}

}  // namespace
}  // namespace larkomir::webview2::loader
