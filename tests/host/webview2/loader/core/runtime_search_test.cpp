/*
 * Checks how the folder of a WebView2 runtime is chosen, from the path helpers up to find_runtime.
 * FakeMachine takes the place of the registry and the disk: a case fills its registrations and
 * files, search() hands out callbacks that read them, and find_runtime answers with a choice or an
 * error. The callbacks capture the machine's address, so it must outlive the search. A given
 * folder is judged alone; without one, channel order decides first, then the registry root, and
 * unfit registrations are passed over.
 */
#include "webview2/loader/core/runtime_search.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "webview2/loader/core/absolute_path.h"

namespace larkomir::webview2::loader {
namespace {

using enum ReleaseChannel;

// EdgeUpdate registrations and files of a machine.
struct FakeMachine {
  std::map<std::pair<RegistryRoot, ReleaseChannel>, ChannelRegistration> registrations;
  std::set<std::wstring> files;

  RuntimeSearch search(std::vector<ReleaseChannel> channels = {stable, beta, dev, canary}) const {
    RuntimeSearch search;
    search.executable_directory = L"C:\\Program Files\\Larkomir";
    search.channels = std::move(channels);
    // A missing entry comes back as an empty ChannelRegistration, so absence reaches the search as
    // a value and not as an error.
    search.registration = [this](RegistryRoot root, ReleaseChannel channel) {
      const auto it = registrations.find({root, channel});
      return it == registrations.end() ? ChannelRegistration{} : it->second;
    };
    search.file_exists = [this](const std::wstring& path) { return files.contains(path); };
    return search;
  }

  void install(RegistryRoot root, ReleaseChannel channel, std::wstring folder,
               std::optional<std::wstring> pv = std::nullopt) {
    // The DLL path is built before folder is moved into the registration; the other way round it
    // would be built from a moved-from string. With pv left out, the registration has a folder but
    // no version value, which the search still accepts.
    files.insert(client_dll_path(folder, Architecture::x64));
    registrations[{root, channel}] = {std::move(pv), std::move(folder)};
  }
};

const std::wstring machine_runtime =
    L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91";
const std::wstring user_runtime =
    L"C:\\Users\\u\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\121.0.1.2";

TEST(ClientDllPath, SitsInTheArchitectureFolderBelowEBWebView) {
  EXPECT_EQ(client_dll_path(L"C:\\rt", Architecture::x64),
            L"C:\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  // A trailing separator must not be doubled: with or without it, the next part after the folder
  // is a single separator and EBWebView.
  EXPECT_EQ(client_dll_path(L"C:\\rt\\", Architecture::arm64),
            L"C:\\rt\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll");
  EXPECT_EQ(client_dll_path(L"D:\\x", Architecture::x86),
            L"D:\\x\\EBWebView\\x86\\EmbeddedBrowserWebView.dll");
}

TEST(ResolveRuntimeFolder, RelativeFoldersHangBelowTheExecutable) {
  EXPECT_EQ(resolve_runtime_folder(L"runtime", L"C:\\app"), L"C:\\app\\runtime");
  // The two parts are joined and not normalised, so the .. stays in the result.
  EXPECT_EQ(resolve_runtime_folder(L"..\\rt", L"C:\\app\\"), L"C:\\app\\..\\rt");
  EXPECT_EQ(resolve_runtime_folder(L"D:\\rt", L"C:\\app"), L"D:\\rt");
  EXPECT_EQ(resolve_runtime_folder(L"\\\\server\\share\\rt", L"C:\\app"), L"\\\\server\\share\\rt");
}

TEST(IsAbsolutePath, OnlyADriveWithASeparatorOrTwoSeparators) {
  for (const wchar_t* path :
       {L"C:\\", L"c:/rt", L"\\\\server\\share", L"//server/share", L"\\\\?\\C:\\rt"}) {
    EXPECT_TRUE(is_absolute_path(path)) << path;
  }
  // C:rt depends on the current folder of drive C and \rt on the current drive, so neither names a
  // fixed place. 1:\rt is refused because a drive must be a letter.
  for (const wchar_t* path : {L"", L"rt", L"C:", L"C:rt", L"\\rt", L"/rt", L"1:\\rt", L".\\rt"}) {
    EXPECT_FALSE(is_absolute_path(path)) << path;
  }
}

TEST(NamesEdgeBrowser, RefusesTheStableEdgeBrowserInAnySpelling) {
  EXPECT_TRUE(
      names_edge_browser(L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\120.0.1.1"));
  EXPECT_TRUE(names_edge_browser(L"c:\\program files\\microsoft\\EDGE\\application"));
  EXPECT_TRUE(names_edge_browser(L"C:/Microsoft/Edge/Application/"));
  // The folder name is compared as a whole: EdgeWebView and Edge Dev both begin with Edge and
  // still must not match.
  EXPECT_FALSE(names_edge_browser(L"C:\\Microsoft\\EdgeWebView\\Application\\120.0.1.1"));
  EXPECT_FALSE(names_edge_browser(L"C:\\Microsoft\\Edge Dev\\Application"));
}

TEST(FindRuntime, GivenFolderIsAFixedVersionRuntime) {
  FakeMachine machine;
  // A good installed runtime is present as well, so the result shows that the given folder wins
  // over it.
  machine.install(RegistryRoot::local_machine, stable, machine_runtime);
  machine.files.insert(
      L"C:\\Program Files\\Larkomir\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  auto search = machine.search();
  search.browser_executable_folder = L"rt";
  const auto choice = find_runtime(search);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->type, RuntimeType::fixed_version);
  EXPECT_EQ(choice->folder, L"C:\\Program Files\\Larkomir\\rt");
  EXPECT_EQ(choice->client_dll,
            L"C:\\Program Files\\Larkomir\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

TEST(FindRuntime, GivenFolderWithoutClientDllIsNoRuntimeEvenWithOneInstalled) {
  FakeMachine machine;
  machine.install(RegistryRoot::local_machine, stable, machine_runtime);
  auto search = machine.search();
  search.browser_executable_folder = L"C:\\empty";
  EXPECT_EQ(find_runtime(search).error(), RuntimeSearchError::not_found);
  // This folder has no client DLL on the fake machine either, so the distinct error shows that the
  // browser check comes before the file check.
  search.browser_executable_folder = L"C:\\Program Files\\Microsoft\\Edge\\Application";
  EXPECT_EQ(find_runtime(search).error(), RuntimeSearchError::edge_browser_folder);
}

TEST(FindRuntime, NothingInstalledIsNoRuntime) {
  EXPECT_EQ(find_runtime(FakeMachine{}.search()).error(), RuntimeSearchError::not_found);
}

TEST(FindRuntime, InstalledRuntimeComesFromTheEBWebViewFolder) {
  FakeMachine machine;
  machine.install(RegistryRoot::current_user, stable, user_runtime, L"121.0.1.2");
  const auto choice = find_runtime(machine.search());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->type, RuntimeType::evergreen);
  EXPECT_EQ(choice->folder, user_runtime);
  EXPECT_EQ(choice->channel, stable);
  EXPECT_EQ(choice->version, parse_runtime_version(L"121.0.1.2"));
}

TEST(FindRuntime, PerMachineBeforePerUserWithinAChannel) {
  FakeMachine machine;
  machine.install(RegistryRoot::current_user, stable, user_runtime);
  machine.install(RegistryRoot::local_machine, stable, machine_runtime);
  EXPECT_EQ(find_runtime(machine.search())->folder, machine_runtime);
}

TEST(FindRuntime, ChannelOrderDecidesBeforeTheRoot) {
  FakeMachine machine;
  machine.install(RegistryRoot::local_machine, canary, L"C:\\canary\\130.0.1.1");
  machine.install(RegistryRoot::current_user, stable, user_runtime);
  // Canary is registered per machine and stable per user. With stable first in the list the
  // per-user runtime wins although its root is searched second; with the list reversed, canary
  // comes first.
  EXPECT_EQ(find_runtime(machine.search())->channel, stable);
  EXPECT_EQ(find_runtime(machine.search({canary, dev, beta, stable}))->channel, canary);
  EXPECT_EQ(find_runtime(machine.search({beta})).error(), RuntimeSearchError::not_found);
}

TEST(FindRuntime, SkipsRegistrationsThatCannotServe) {
  struct Case {
    const char* fault;
    std::optional<std::wstring> pv;
    std::wstring folder;
    bool dll_present;
  };
  const Case cases[] = {
      {"uninstalled runtime (pv 0.0.0.0) used", L"0.0.0.0", machine_runtime, true},
      {"empty pv taken as installed", L"", machine_runtime, true},
      {"runtime older than 86.0.616.0 used", std::nullopt, L"C:\\rt\\86.0.615.99", true},
      {"folder without a version used", std::nullopt, L"C:\\rt\\current", true},
      {"missing client DLL not checked", std::nullopt, machine_runtime, false},
      {"relative folder used", std::nullopt, L"EdgeWebView\\120.0.2210.91", true},
      {"drive-relative folder used", std::nullopt, L"C:EdgeWebView\\120.0.2210.91", true},
      {"root-relative folder used", std::nullopt, L"\\EdgeWebView\\120.0.2210.91", true},
  };
  for (const auto& c : cases) {
    FakeMachine machine;
    // The faulty registration sits where the search looks first, with a good per-user one behind
    // it, so a correct skip shows as user_runtime. It is written directly because install() would
    // also add the DLL, which one case needs missing.
    machine.registrations[{RegistryRoot::local_machine, stable}] = {c.pv, c.folder};
    if (c.dll_present) machine.files.insert(client_dll_path(c.folder, Architecture::x64));
    machine.install(RegistryRoot::current_user, stable, user_runtime);
    EXPECT_EQ(find_runtime(machine.search())->folder, user_runtime) << c.fault;
  }
}

TEST(FindRuntime, AcceptsTheMinimumVersionAndATrailingSeparator) {
  FakeMachine machine;
  // No pv is given, so the version has to come from the last part of the folder, past the trailing
  // separator. A version equal to the minimum is enough.
  machine.install(RegistryRoot::local_machine, stable, L"C:\\rt\\86.0.616.0\\");
  EXPECT_EQ(find_runtime(machine.search())->version, minimum_runtime_version);
}

}  // namespace
}  // namespace larkomir::webview2::loader
