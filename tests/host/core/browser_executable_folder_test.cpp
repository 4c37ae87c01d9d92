/*
 * Compares the result of browser_executable_folder with a table of install modes and executable
 * paths. The modes that download, embed, install offline or skip the runtime expect no folder even
 * though the executable is known. For a fixed runtime, a relative folder is resolved against the
 * executable's directory and an absolute one is taken as it is.
 */
#include "host/browser_executable_folder.h"

#include <gtest/gtest.h>

namespace {

using Path = larkomir::host::Path;

struct FolderCase {
  const char* name;
  larkomir::host::WebViewInstallMode mode;
  // nullopt when the program's own path is unknown; a relative folder then has no base, and the
  // result is nullopt too.
  std::optional<Path> executable;
  std::optional<Path> expected;
};

class BrowserExecutableFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(BrowserExecutableFolder, IsSetOnlyForAFixedRuntimeFolder) {
  EXPECT_EQ(larkomir::host::browser_executable_folder(GetParam().mode, GetParam().executable),
            GetParam().expected);
}

const Path exe = "/opt/larkomir/Larkomir.exe";

// In the last row Larkomir.exe has no directory to join to, and runtime is not returned as a bare
// relative path.
INSTANTIATE_TEST_SUITE_P(
    Table, BrowserExecutableFolder,
    testing::Values(
        FolderCase{
            "DownloadBootstrapperSetsNothing", larkomir::host::DownloadBootstrapper{}, exe, {}},
        FolderCase{"EmbedBootstrapperSetsNothing", larkomir::host::EmbedBootstrapper{}, exe, {}},
        FolderCase{"OfflineInstallerSetsNothing", larkomir::host::OfflineInstaller{}, exe, {}},
        FolderCase{"SkipSetsNothing", larkomir::host::SkipRuntimeInstall{}, exe, {}},
        FolderCase{"RelativeFolderJoinsTheExecutablesDirectory",
                   larkomir::host::FixedRuntime{"runtime/x64"}, exe,
                   Path("/opt/larkomir/runtime/x64")},
        FolderCase{"AbsoluteFolderReplacesTheDirectory",
                   larkomir::host::FixedRuntime{"/srv/webview2"}, exe, Path("/srv/webview2")},
        FolderCase{"UnknownExecutableSetsNothing",
                   larkomir::host::FixedRuntime{"runtime"},
                   std::nullopt,
                   {}},
        FolderCase{"ExecutableWithoutParentSetsNothing",
                   larkomir::host::FixedRuntime{"runtime"},
                   Path("Larkomir.exe"),
                   {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
