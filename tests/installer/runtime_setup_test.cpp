#include "installer/runtime_setup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace larkomir::installer {
namespace {

const BootstrapperSource source{.address = std::string(microsoft_bootstrapper_address),
                                .signer = std::string(microsoft_signer)};

// A machine on which the steps are recorded, each answer chosen by the test.
class FakeRuntimePlatform final : public RuntimePlatform {
 public:
  bool registered_before = false;
  bool registered_after = false;
  std::expected<std::filesystem::path, std::string> download_result =
      std::filesystem::path("C:/Temp/wv2A.exe");
  SignatureCheck signature{.trust_status = 0, .signer = "Microsoft Corporation"};
  std::expected<std::uint32_t, std::string> run_result = 0u;

  std::vector<std::string> steps;
  int registry_reads = 0;

  bool runtime_registered() override {
    steps.push_back("registry");
    return registry_reads++ == 0 ? registered_before : registered_after;
  }
  std::expected<std::filesystem::path, std::string> download(std::string_view address) override {
    steps.push_back("download " + std::string(address));
    return download_result;
  }
  SignatureCheck check_signature(const std::filesystem::path& file) override {
    steps.push_back("check " + file.generic_string());
    return signature;
  }
  std::expected<std::uint32_t, std::string> run(const std::filesystem::path& file,
                                                std::wstring_view arguments,
                                                std::chrono::milliseconds limit) override {
    steps.push_back("run " + file.generic_string() +
                    (arguments == L"/silent /install" ? " /silent /install" : " ?"));
    EXPECT_EQ(limit, std::chrono::minutes(10));
    return run_result;
  }
  void remove(const std::filesystem::path& file) override {
    steps.push_back("remove " + file.generic_string());
  }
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
  EXPECT_EQ(platform.steps,
            (std::vector<std::string>{
                "registry", "download https://go.microsoft.com/fwlink/p/?LinkId=2124703",
                "check C:/Temp/wv2A.exe", "run C:/Temp/wv2A.exe /silent /install",
                "remove C:/Temp/wv2A.exe", "registry"}));
}

TEST(EnsureRuntime, FailedDownloadRunsNothing) {
  FakeRuntimePlatform platform;
  platform.download_result = std::unexpected("WinHttpSendRequest failed: error 12007");
  EXPECT_EQ(ensure_runtime(platform, source), SetupOutcome::runtime_download_failed);
  EXPECT_EQ(platform.steps.size(), 2u);
}

// Whatever WinVerifyTrust says short of a trusted Microsoft signature, the file is removed and
// never run.
TEST(EnsureRuntime, RefusedSignatureRemovesTheFileUnrun) {
  const std::vector<SignatureCheck> refused{
      {.trust_status = static_cast<std::int32_t>(0x800B0100), .signer = std::nullopt},
      {.trust_status = static_cast<std::int32_t>(0x80096010), .signer = "Microsoft Corporation"},
      {.trust_status = static_cast<std::int32_t>(0x800B0109), .signer = "Microsoft Corporation"},
      {.trust_status = 0, .signer = "Larkomir Test Bootstrapper Signer"},
  };
  for (const auto& signature : refused) {
    FakeRuntimePlatform platform;
    platform.signature = signature;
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
    EXPECT_EQ(platform.steps.at(4), "remove C:/Temp/wv2A.exe");
  }
}

TEST(BootstrapperAddress, HttpsOnlyExceptTheTestSetupsLoopback) {
  EXPECT_TRUE(address_allowed(microsoft_bootstrapper_address, false));
  EXPECT_EQ(microsoft_bootstrapper_address, "https://go.microsoft.com/fwlink/p/?LinkId=2124703");
  EXPECT_FALSE(address_allowed("https://", false));
  EXPECT_FALSE(address_allowed("http://go.microsoft.com/fwlink/p/?LinkId=2124703", false));
  EXPECT_FALSE(address_allowed("http://127.0.0.1:8080/bootstrapper.exe", false));
  EXPECT_TRUE(address_allowed("http://127.0.0.1:8080/bootstrapper.exe", true));
  EXPECT_FALSE(address_allowed("http://127.0.0.1/bootstrapper.exe", true));
  EXPECT_FALSE(address_allowed("http://127.0.0.1:80@evil.example/x.exe", true));
  EXPECT_FALSE(address_allowed("http://127.0.0.1.evil.example:80/x.exe", true));
  EXPECT_FALSE(address_allowed("http://localhost:8080/x.exe", true));
}

}  // namespace
}  // namespace larkomir::installer
