/*
 * Checks which sources of a runtime folder override still count when the process runs elevated.
 * Each table row puts the folder in exactly one origin, filters the sources through
 * honoured_sources for the row's elevation, and resolves the overrides as the loader would. A
 * standard process sees all three origins, an elevated one only the machine policy.
 */
#include "webview2/loader/core/elevated_overrides.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace larkomir::webview2::loader {
namespace {

enum class Origin { environment, machine_policy, user_policy };

struct ElevationCase {
  const char* name;
  ProcessElevation elevation;
  Origin origin;
  bool honoured;
};

class HonouredSources : public testing::TestWithParam<ElevationCase> {};

// A machine where one origin, and only it, names a runtime folder; the loader's whole resolution
// reads it through the honoured sources.
TEST_P(HonouredSources, OverrideComesOnlyFromTrustedOrigins) {
  const auto& row = GetParam();
  const std::wstring folder = L"C:\\Planted\\Runtime";
  // Counts reads of any variable, not just the folder's.
  int environment_reads = 0;
  OverrideSources machine{
      [&](std::wstring_view name) -> std::optional<std::wstring> {
        ++environment_reads;
        if (row.origin == Origin::environment && name == L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER") {
          return folder;
        }
        return std::nullopt;
      },
      [&](const PolicyLocation& location) -> std::optional<std::wstring> {
        // An environment row also ends up with current_user here, but the next test returns before
        // that matters.
        const auto wanted = row.origin == Origin::machine_policy ? RegistryRoot::local_machine
                                                                 : RegistryRoot::current_user;
        if (row.origin == Origin::environment || location.root != wanted) return std::nullopt;
        // Keeps the other settings unset, so the planted folder cannot turn up under a different
        // one.
        if (!location.key.ends_with(L"BrowserExecutableFolder")) return std::nullopt;
        return folder;
      },
  };
  // With no application ID, lookups rely on the executable name and, where allowed, the wildcard.
  const auto overrides =
      resolve_overrides({std::nullopt, L"Larkomir.exe"}, honoured_sources(machine, row.elevation));
  EXPECT_EQ(overrides.browser_executable_folder,
            row.honoured ? std::optional<std::wstring>{folder} : std::nullopt);
  // The result alone would not show this: an elevated process must not even ask for a variable,
  // whichever origin the row uses.
  if (row.elevation == ProcessElevation::elevated) {
    EXPECT_EQ(environment_reads, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HonouredSources,
    testing::Values(ElevationCase{"StandardReadsTheEnvironment", ProcessElevation::standard,
                                  Origin::environment, true},
                    ElevationCase{"StandardReadsMachinePolicies", ProcessElevation::standard,
                                  Origin::machine_policy, true},
                    ElevationCase{"StandardReadsUserPolicies", ProcessElevation::standard,
                                  Origin::user_policy, true},
                    ElevationCase{"ElevatedIgnoresTheEnvironment", ProcessElevation::elevated,
                                  Origin::environment, false},
                    ElevationCase{"ElevatedReadsMachinePolicies", ProcessElevation::elevated,
                                  Origin::machine_policy, true},
                    ElevationCase{"ElevatedIgnoresUserPolicies", ProcessElevation::elevated,
                                  Origin::user_policy, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace larkomir::webview2::loader
