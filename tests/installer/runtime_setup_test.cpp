#include "installer/runtime_setup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/text.h"

namespace larkomir::installer {
namespace {

const BootstrapperSource source{.address = std::string(microsoft_bootstrapper_address),
                                .signer = std::string(microsoft_signer)};

// A machine on which the steps are recorded, each answer chosen by the test.
class FakeRuntimePlatform final : public RuntimePlatform {
 public:
  bool registered_before = false;
  bool registered_after = false;
  std::expected<std::wstring, DownloadError> download_result = L"C:/Temp/wv2A.exe";
  SignatureCheck signature{
      .trust_status = 0, .signer = "Microsoft Corporation", .root_policy_status = 0};
  std::expected<std::uint32_t, std::string> run_result = 0u;
  std::expected<void, std::string> hold_result;

  std::vector<std::string> steps;
  int registry_reads = 0;

  bool runtime_registered() override {
    steps.push_back("registry");
    return registry_reads++ == 0 ? registered_before : registered_after;
  }
  std::expected<std::wstring, DownloadError> download(std::string_view address,
                                                      std::chrono::milliseconds limit) override {
    steps.push_back("download " + std::string(address));
    EXPECT_EQ(limit, std::chrono::minutes(5));
    return download_result;
  }
  std::expected<void, std::string> hold(const std::wstring& file) override {
    steps.push_back("hold " + utf8_from_wide(file));
    return hold_result;
  }
  SignatureCheck check_signature(const std::wstring& file) override {
    steps.push_back("check " + utf8_from_wide(file));
    return signature;
  }
  std::expected<std::uint32_t, std::string> run(const std::wstring& file,
                                                std::wstring_view arguments,
                                                std::chrono::milliseconds limit) override {
    steps.push_back("run " + utf8_from_wide(file) +
                    (arguments == L"/silent /install" ? " /silent /install" : " ?"));
    EXPECT_EQ(limit, std::chrono::minutes(10));
    return run_result;
  }
  void remove(const std::wstring& file) override {
    steps.push_back("remove " + utf8_from_wide(file));
  }
  void release() override { steps.push_back("release"); }
  void report(std::string_view) override {}
};

TEST(EnsureRuntime, PresentRuntimeFetchesNothing) {
  FakeRuntimePlatform platform;
  platform.registered_before = true;
  EXPECT_EQ(ensure_runtime(platform, source), SetupOutcome::installed);
  EXPECT_EQ(platform.steps, std::vector<std::string>{"registry"});
}

TEST(EnsureRuntime, SignedBootstrapperRunsSilentlyAndIsRemoved) {
  FakeRuntimePlatform platform;
  platform.registered_after = true;
  EXPECT_EQ(ensure_runtime(platform, source), SetupOutcome::installed);
  // The path from download_result must reach check, run and remove unchanged. Removal comes before
  // the second registry read, so the file is gone whatever that read answers.
  EXPECT_EQ(platform.steps,
            (std::vector<std::string>{
                "registry", "download https://go.microsoft.com/fwlink/p/?LinkId=2124703",
                "check C:/Temp/wv2A.exe", "run C:/Temp/wv2A.exe /silent /install",
                "remove C:/Temp/wv2A.exe", "registry"}));
}

TEST(EnsureRuntime, FailedOrTooSlowDownloadRunsNothing) {
  struct Case {
    DownloadError error;
    SetupOutcome expected;
  };
  const Case cases[] = {
      {{"WinHttpSendRequest failed: error 12007", false}, SetupOutcome::runtime_download_failed},
      {{"WinHttpReadData failed: error 12002", true}, SetupOutcome::runtime_download_too_slow},
  };
  for (const auto& c : cases) {
    FakeRuntimePlatform platform;
    platform.download_result = std::unexpected(c.error);
    EXPECT_EQ(ensure_runtime(platform, source), c.expected);
    // The two steps are the registry read and the download. A failed download yields no path, so
    // there is nothing to check, run or remove.
    EXPECT_EQ(platform.steps.size(), 2u);
  }
}

// Whatever WinVerifyTrust says short of a trusted Microsoft signature, the file is removed and
// never run.
TEST(EnsureRuntime, RefusedSignatureRemovesTheFileUnrun) {
  // The casts keep the bit pattern of codes above the int32_t maximum: 0x800B0100 is 2148204800
  // unsigned and becomes -2146762496.
  const std::vector<SignatureCheck> refused{
      {.trust_status = static_cast<std::int32_t>(0x800B0100), .signer = std::nullopt},
      {.trust_status = static_cast<std::int32_t>(0x80096010), .signer = "Microsoft Corporation"},
      {.trust_status = static_cast<std::int32_t>(0x800B0109), .signer = "Microsoft Corporation"},
      {.trust_status = 0, .signer = "Larkomir Test Bootstrapper Signer", .root_policy_status = 0},
      // Named "Microsoft Corporation" under a root that is trusted but not Microsoft's (a
      // TLS-inspecting proxy's): CERT_E_UNTRUSTEDROOT from the Microsoft root policy.
      {.trust_status = 0, .signer = "Microsoft Corporation", .root_policy_status = 0x800B0109},
  };
  for (const auto& signature : refused) {
    FakeRuntimePlatform platform;
    platform.signature = signature;
    // The registry would answer yes if it were read again, so the refusal has to decide the
    // outcome by itself.
    platform.registered_after = true;
    EXPECT_EQ(ensure_runtime(platform, source), SetupOutcome::runtime_signature_refused);
    EXPECT_EQ(platform.steps.back(), "remove C:/Temp/wv2A.exe");
    for (const auto& step : platform.steps) EXPECT_FALSE(step.starts_with("run"));
  }
}

TEST(EnsureRuntime, OutcomeAfterTheBootstrapperFollowsTheRegistry) {
  struct Case {
    std::expected<std::uint32_t, std::string> ran;
    bool registered_after;
    SetupOutcome expected;
  };
  // The registry outweighs the exit code: 0x80040c01 with the runtime registered is still
  // installed. The exit code matters when the runtime is absent, where 0 gives
  // runtime_still_missing and a failure gives runtime_bootstrapper_failed.
  const std::vector<Case> cases{
      {0u, true, SetupOutcome::installed},
      {0x80040c01u, true, SetupOutcome::installed},
      {0u, false, SetupOutcome::runtime_still_missing},
      {0x80040c01u, false, SetupOutcome::runtime_bootstrapper_failed},
      {std::unexpected("still running after 600 s"), false,
       SetupOutcome::runtime_bootstrapper_failed},
  };
  for (const auto& c : cases) {
    FakeRuntimePlatform platform;
    platform.run_result = c.ran;
    platform.registered_after = c.registered_after;
    EXPECT_EQ(ensure_runtime(platform, source), c.expected);
    // Index 4 follows registry, download, check and run, so the file is removed even when the run
    // failed or timed out. at() throws if fewer steps were recorded.
    EXPECT_EQ(platform.steps.at(4), "remove C:/Temp/wv2A.exe");
  }
}

// The installer the setup carries or finds beside itself: held before its check and run on the
// same terms as a downloaded one, but never downloaded and never deleted (it is not ours).
TEST(EnsureRuntime, CarriedInstallerIsHeldCheckedAndRunButNeverDeleted) {
  constexpr auto offline = L"D:/Setups/MicrosoftEdgeWebView2RuntimeInstallerX64.exe";
  const SignatureCheck untrusted{.trust_status = static_cast<std::int32_t>(0x800B0100),
                                 .signer = std::nullopt};
  const SignatureCheck test_signer{
      .trust_status = 0, .signer = "Larkomir Test Bootstrapper Signer", .root_policy_status = 0};
  struct Case {
    const char* name;
    std::expected<void, std::string> held;
    SignatureCheck signature;
    bool registered_after;
    SetupOutcome expected;
    std::vector<std::string> steps;
  };
  const std::string hold = "hold D:/Setups/MicrosoftEdgeWebView2RuntimeInstallerX64.exe";
  const std::string check = "check D:/Setups/MicrosoftEdgeWebView2RuntimeInstallerX64.exe";
  const std::string run =
      "run D:/Setups/MicrosoftEdgeWebView2RuntimeInstallerX64.exe /silent /install";
  const std::vector<Case> cases{
      {"signed by Microsoft",
       {},
       FakeRuntimePlatform{}.signature,
       true,
       SetupOutcome::installed,
       {"registry", hold, check, run, "release", "registry"}},
      {"signed by Microsoft, no runtime after it",
       {},
       FakeRuntimePlatform{}.signature,
       false,
       SetupOutcome::runtime_still_missing,
       {"registry", hold, check, run, "release", "registry"}},
      {"unsigned",
       {},
       untrusted,
       true,
       SetupOutcome::runtime_signature_refused,
       {"registry", hold, check, "release"}},
      {"signed by someone else",
       {},
       test_signer,
       true,
       SetupOutcome::runtime_signature_refused,
       {"registry", hold, check, "release"}},
      {"not beside the setup",
       std::unexpected("CreateFileW failed: error 2"),
       FakeRuntimePlatform{}.signature,
       true,
       SetupOutcome::runtime_installer_missing,
       {"registry", hold}},
  };
  auto carried = source;
  carried.carried_file = offline;
  for (const auto& c : cases) {
    FakeRuntimePlatform platform;
    platform.hold_result = c.held;
    platform.signature = c.signature;
    platform.registered_after = c.registered_after;
    EXPECT_EQ(ensure_runtime(platform, carried), c.expected) << c.name;
    EXPECT_EQ(platform.steps, c.steps) << c.name;
  }
}

TEST(BootstrapperAddress, HttpsOnlyExceptTheTestSetupsLoopback) {
  EXPECT_TRUE(address_allowed(microsoft_bootstrapper_address, false));
  EXPECT_EQ(microsoft_bootstrapper_address, "https://go.microsoft.com/fwlink/p/?LinkId=2124703");
  EXPECT_FALSE(address_allowed("https://", false));
  EXPECT_FALSE(address_allowed("http://go.microsoft.com/fwlink/p/?LinkId=2124703", false));
  EXPECT_FALSE(address_allowed("http://127.0.0.1:8080/bootstrapper.exe", false));
  EXPECT_TRUE(address_allowed("http://127.0.0.1:8080/bootstrapper.exe", true));
  // Loopback over plain HTTP needs an explicit port, even with the flag set.
  EXPECT_FALSE(address_allowed("http://127.0.0.1/bootstrapper.exe", true));
  EXPECT_FALSE(address_allowed("http://127.0.0.1:80@evil.example/x.exe", true));
  EXPECT_FALSE(address_allowed("http://127.0.0.1.evil.example:80/x.exe", true));
  EXPECT_FALSE(address_allowed("http://localhost:8080/x.exe", true));
}

}  // namespace
}  // namespace larkomir::installer
