// The configuration's engine mode, the trust verdict on recorded WinVerifyTrust results, the NSIS
// settings the script is built with, and which temporary folders are leftovers of ours.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "config/builtin_config.h"
#include "installer/engine_step.h"
#include "installer/nsis_settings.h"
#include "installer/setup_outcome.h"
#include "installer/signature_verdict.h"
#include "installer/temporary_leftovers.h"

namespace larkomir::installer {
namespace {

TEST(EngineStep, EveryModeAndClearRefusals) {
  using Kind = EngineStep::Kind;
  struct Case {
    host::WebViewInstallMode mode;
    EngineStep step;
  };
  const Case carried_out[] = {
      {host::DownloadBootstrapper{.silent = true}, {Kind::download_bootstrapper, {}}},
      {host::EmbedBootstrapper{.silent = true}, {Kind::run_bootstrapper, {}}},
      {host::OfflineInstaller{.silent = true}, {Kind::run_offline_installer, {}}},
      {host::FixedRuntime{"WebView2Runtime"}, {Kind::place_fixed_runtime, L"WebView2Runtime"}},
      // Forward slashes are Windows' too; the script and the helper get backslashes.
      {host::FixedRuntime{"runtimes/WebView2"}, {Kind::place_fixed_runtime, L"runtimes\\WebView2"}},
      {host::SkipRuntimeInstall{}, {Kind::skip, {}}},
  };
  for (const auto& c : carried_out) EXPECT_EQ(engine_step_for(c.mode), c.step);
  struct Refusal {
    host::WebViewInstallMode mode;
    std::string_view says;
  };
  const Refusal refused[] = {
      {host::DownloadBootstrapper{.silent = false}, "silently only"},
      {host::EmbedBootstrapper{.silent = false}, "silently only"},
      {host::OfflineInstaller{.silent = false}, "silently only"},
      // Only a folder inside the program's can be installed with it.
      {host::FixedRuntime{"C:/WebView2"}, "inside the program's folder"},
      {host::FixedRuntime{"../WebView2"}, "inside the program's folder"},
      {host::FixedRuntime{""}, "inside the program's folder"},
  };
  for (const auto& r : refused) {
    const auto step = engine_step_for(r.mode);
    ASSERT_FALSE(step.has_value());
    EXPECT_NE(step.error().find(r.says), std::string::npos) << step.error();
  }
}

// The build's own mode (config/CMakeLists.txt): the step the setup was built with.
TEST(EngineStep, TheBuiltInConfigurationsModeIsCarriedOut) {
  const auto configuration = config::create_builtin_configuration({});
  ASSERT_TRUE(configuration.has_value());
  EXPECT_TRUE(engine_step_for(configuration->packaging.web_view_install_mode).has_value());
}

// Results recorded from WinVerifyTrust: only a trusted chain with Microsoft's exact signer name
// runs.
TEST(SignatureVerdict, RecordedResults) {
  constexpr std::uint32_t microsoft_root = 0;
  constexpr std::uint32_t other_root = 0x800B0109;  // the Microsoft root policy's refusal
  struct Case {
    std::uint32_t status;
    std::optional<std::string> signer;
    std::uint32_t root_policy;
    bool accepted;
  };
  const Case cases[] = {
      {0, "Microsoft Corporation", microsoft_root, true},
      {0x800B0100, std::nullopt, microsoft_root, false},  // TRUST_E_NOSIGNATURE: unsigned
      {0x80096010, "Microsoft Corporation", microsoft_root, false},  // TRUST_E_BAD_DIGEST: altered
      {0x800B0109, "Microsoft Corporation", microsoft_root, false},  // CERT_E_UNTRUSTEDROOT
      {0x800B010A, "Microsoft Corporation", microsoft_root, false},  // CERT_E_CHAINING
      {0x800B0101, "Microsoft Corporation", microsoft_root, false},  // CERT_E_EXPIRED
      // The name under a root the machine trusts but Microsoft does not own (a proxy's).
      {0, "Microsoft Corporation", other_root, false},
      {0, "Larkomir Test Bootstrapper Signer", microsoft_root, false},
      {0, "Microsoft Corporation Ltd", microsoft_root, false},
      {0, "microsoft corporation", microsoft_root, false},
      {0, std::nullopt, microsoft_root, false},
  };
  for (const auto& c : cases) {
    const SignatureCheck check{.trust_status = static_cast<std::int32_t>(c.status),
                               .signer = c.signer,
                               .root_policy_status = c.root_policy};
    EXPECT_EQ(signature_accepted(check, microsoft_signer, true), c.accepted)
        << std::hex << c.status << " " << c.signer.value_or("(none)") << " " << c.root_policy;
  }
  // The test setups' signer chains to their own test root, so the root policy is not asked.
  EXPECT_TRUE(signature_accepted(
      {.trust_status = 0, .signer = "Test Signer", .root_policy_status = other_root}, "Test Signer",
      false));
  EXPECT_FALSE(
      signature_accepted({.trust_status = 0, .signer = "", .root_policy_status = 0}, "", false));
}

TEST(SetupOutcome, CodesMessagesAndWhetherTheProgramIsInPlace) {
  EXPECT_EQ(exit_code(SetupOutcome::installed), 0);
  EXPECT_TRUE(outcome_message(SetupOutcome::installed).empty());
  std::set<int> codes;
  std::set<std::string_view> names;
  for (const auto outcome : all_outcomes) {
    EXPECT_TRUE(codes.insert(exit_code(outcome)).second) << exit_code(outcome);
    EXPECT_TRUE(names.insert(outcome_name(outcome)).second) << outcome_name(outcome);
    // 1 and 2 are NSIS's own (cancelled, stopped by an error).
    EXPECT_NE(exit_code(outcome), 1);
    EXPECT_NE(exit_code(outcome), 2);
    if (outcome == SetupOutcome::installed) continue;
    const auto message = outcome_message(outcome);
    EXPECT_FALSE(message.empty()) << outcome_name(outcome);
    const bool runtime_missing = exit_code(outcome) >= 10 && exit_code(outcome) < 20;
    EXPECT_EQ(program_installed(outcome), runtime_missing) << outcome_name(outcome);
    if (runtime_missing) {
      EXPECT_TRUE(message.starts_with("Ларкомир установлен, но среда выполнения")) << message;
      EXPECT_NE(message.find(runtime_download_page), std::string::npos);
    }
  }
  EXPECT_NE(outcome_message(SetupOutcome::runtime_signature_refused).find("подписи"),
            std::string::npos);
}

// The README's table of exit codes is what callers (winget, scripts) go by: it lists every
// outcome's code, and no other.
TEST(SetupOutcome, TheReadmeListsEveryExitCode) {
  std::ifstream readme(LARKOMIR_README);
  ASSERT_TRUE(readme.is_open()) << LARKOMIR_README;
  std::set<int> listed;
  bool in_table = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("| Exit code |")) in_table = true;
    if (!in_table) continue;
    if (!line.starts_with("| ")) break;
    // "| 23 | …": one code in the first cell ("| 1, 2 |" are NSIS's own, not ours).
    int code = 0;
    const char* first = line.data() + 2;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), code);
    if (error == std::errc{} && std::string_view(end).starts_with(" |")) listed.insert(code);
  }
  std::set<int> codes;
  for (const auto outcome : all_outcomes) codes.insert(exit_code(outcome));
  EXPECT_EQ(listed, codes);
}

TEST(NsisSettings, QuotingKeepsTextLiteral) {
  EXPECT_EQ(nsis_quoted("a $INSTDIR \"b\"\nc\td"), "a $$INSTDIR $\\\"b$\\\"$\\nc$\\td");
}

TEST(NsisSettings, DefinesEveryCodeAndMessage) {
  const auto text = nsis_settings({EngineStep::Kind::download_bootstrapper, {}});
  EXPECT_NE(text.find("!define ENGINE_STEP \"download_bootstrapper\"\n"), std::string::npos);
  EXPECT_EQ(text.find("FIXED_RUNTIME_PATH"), std::string::npos);
  EXPECT_NE(text.find("!define EXIT_INSTALLED 0\n"), std::string::npos);
  EXPECT_NE(text.find("!define EXIT_RUNTIME_SIGNATURE_REFUSED 11\n"), std::string::npos);
  EXPECT_NE(text.find("!define EXIT_NEWER_VERSION_INSTALLED 21\n"), std::string::npos);
  EXPECT_NE(text.find("!define EXIT_FILES_NOT_PLACED 23\n"), std::string::npos);
  EXPECT_NE(text.find("!define EXE_NAME \"Larkomir.exe\"\n"), std::string::npos);
  EXPECT_NE(text.find("!define INSTALL_RECORD \"larkomir-install.txt\"\n"), std::string::npos);
  EXPECT_NE(text.find("!define OUTCOME_MESSAGE_PROGRAM_STILL_RUNNING \"Ларкомир запущен"),
            std::string::npos);
  EXPECT_EQ(text.find("OUTCOME_MESSAGE_INSTALLED"), std::string::npos);
  // Line breaks inside messages are escaped, so each define stays on one line.
  EXPECT_NE(text.find("$\\n$\\nУстановите её со страницы Microsoft:$\\n"), std::string::npos);
  EXPECT_NE(text.find("!define OFFLINE_INSTALLER_NAME "
                      "\"MicrosoftEdgeWebView2RuntimeInstallerX64.exe\"\n"),
            std::string::npos);
  EXPECT_NE(nsis_settings({EngineStep::Kind::skip, {}}).find("!define ENGINE_STEP \"skip\"\n"),
            std::string::npos);
  const auto fixed = nsis_settings({EngineStep::Kind::place_fixed_runtime, L"runtimes\\Web$View2"});
  EXPECT_NE(fixed.find("!define ENGINE_STEP \"place_fixed_runtime\"\n"), std::string::npos);
  EXPECT_NE(fixed.find("!define FIXED_RUNTIME_PATH \"runtimes\\Web$$View2\"\n"), std::string::npos);
}

TEST(TemporaryLeftovers, OnlyOurFoldersOfRunsThatHaveEnded) {
  using std::chrono::seconds;
  constexpr seconds old{600};
  struct Case {
    TemporaryFolder folder;
    bool ours;
  };
  const Case cases[] = {
      {{L"nsa1B2.tmp", true, old}, true},
      {{L"nsa1B2.tmp", false, old}, false},         // another NSIS setup's
      {{L"nsa1B2.tmp", true, seconds{30}}, false},  // a run only just started
      {{L"Larkomir-uninstall-123-0", false, old}, true},
      {{L"Larkomir-uninstall-123-0", true, seconds{5}}, false},
      {{L"ns.tmp", true, old}, false},
      {{L"nsa\\b.tmp", true, old}, false},
      {{L"xnsa1.tmp", true, old}, false},
      {{L"Larkomir-Setup.log", false, old}, false},
      {{L"Documents", true, old}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(leftover_of_ours(c.folder), c.ours)
        << std::string(c.folder.name.begin(), c.folder.name.end());
  }
}

}  // namespace
}  // namespace larkomir::installer
