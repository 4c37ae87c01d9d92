/*
 * Checks which folder the host names for the web runtime, one table row for each install mode or
 * form of path. Only a fixed runtime with a known executable that has a parent directory gives a
 * folder; the other rows expect none.
 */
#include "host/browser_executable_folder.h"

#include <gtest/gtest.h>

namespace {

using Path = host::Path;

struct FolderCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* name;
  host::WebviewInstallMode mode;
  std::optional<Path> executable;
  // Rows write {} here for nullopt.
  std::optional<Path> expected;
};

class BrowserExecutableFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(BrowserExecutableFolder, IsSetOnlyForAFixedRuntimeFolder) {
  EXPECT_EQ(host::browser_executable_folder(GetParam().mode, GetParam().executable),
            GetParam().expected);
}

// Its directory is /opt/larkomir, so runtime/x64 becomes /opt/larkomir/runtime/x64.
const Path exe = "/opt/larkomir/Larkomir.exe";

INSTANTIATE_TEST_SUITE_P(
    Table, BrowserExecutableFolder,
    testing::Values(
        FolderCase{"DownloadBootstrapperSetsNothing", host::DownloadBootstrapper{}, exe, {}},
        FolderCase{"EmbedBootstrapperSetsNothing", host::EmbedBootstrapper{}, exe, {}},
        FolderCase{"OfflineInstallerSetsNothing", host::OfflineInstaller{}, exe, {}},
        FolderCase{"SkipSetsNothing", host::SkipRuntimeInstall{}, exe, {}},
        FolderCase{"RelativeFolderJoinsTheExecutablesDirectory", host::FixedRuntime{"runtime/x64"},
                   exe, Path("/opt/larkomir/runtime/x64")},
        FolderCase{"AbsoluteFolderReplacesTheDirectory", host::FixedRuntime{"/srv/webview2"}, exe,
                   Path("/srv/webview2")},
        FolderCase{"UnknownExecutableSetsNothing", host::FixedRuntime{"runtime"}, std::nullopt, {}},
        FolderCase{"ExecutableWithoutParentSetsNothing",
                   host::FixedRuntime{"runtime"},
                   Path("Larkomir.exe"),
                   {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
