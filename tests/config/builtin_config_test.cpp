/*
 * Checks the compiled-in configuration field by field, and the constants it rests on. The
 * configuration is created with an icon loader passed in as a function, so a stub that succeeds or
 * one that fails stands in for the Windows resource. The log fixture shows what a failed icon load
 * leaves behind, and the last tests tie the service host to the URL parser and the build's macros
 * to their default values.
 */
#include "config/builtin_config.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/identity.h"
#include "config/web_engine_mode.h"
#include "host/logging.h"
#include "larkomir/product.h"
#include "larkomir/web_engine_mode.h"
#include "url/url.h"

namespace {

// 32 × 32 pixels at 4 bytes each give 4096 bytes. Both the stub loader and the comparison in the
// icon test use this one object, so they can't drift apart.
const larkomir::host::Icon icon{std::vector<std::uint8_t>(32 * 32 * 4, 0x7F), 32, 32};

std::expected<larkomir::host::Icon, larkomir::host::Error> loaded() {
  return icon;
}

TEST(BuiltinConfig, IdentityAndPackageInformation) {
  const auto config = larkomir::config::create_builtin_configuration(loaded);
  // The fatal form is needed: it leaves the test here, before the lines below dereference an
  // expected that holds no value.
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->identity,
            (larkomir::host::Identity{"Ларкомир", "1.0.0", "ru.larkomir.desktop", std::nullopt}));
  EXPECT_EQ(config->other_platforms_icon, std::nullopt);
  EXPECT_EQ(config->package.name, "Ларкомир");
  EXPECT_EQ(config->package.version, (larkomir::host::SemVer{1, 0, 0, "", ""}));
  EXPECT_EQ(config->package.authors, "");
  EXPECT_EQ(config->package.description, "Ларкомир для Windows");
  EXPECT_EQ(config->package.package_name, "larkomir");
}

TEST(BuiltinConfig, EveryHostAndPackagingSettingIsOffOrNone) {
  const auto config = larkomir::config::create_builtin_configuration(loaded);
  ASSERT_TRUE(config.has_value());
  const auto& host = config->host;
  EXPECT_TRUE(host.startup_windows.empty());
  EXPECT_EQ(host.security.content_security_policy, std::nullopt);
  EXPECT_EQ(host.security.dev_content_security_policy, std::nullopt);
  EXPECT_FALSE(host.security.freeze_prototype);
  EXPECT_FALSE(host.security.keep_policies_unmodified);
  EXPECT_EQ(host.security.local_file_protocol, (larkomir::host::LocalFileProtocol{false, {}}));
  EXPECT_EQ(host.security.response_headers, std::nullopt);
  EXPECT_EQ(host.security.bridge_mode, larkomir::host::BridgeMode::direct);
  EXPECT_TRUE(host.security.configured_grants.empty());
  EXPECT_EQ(host.app_folders_override, std::nullopt);
  EXPECT_FALSE(host.global_scripting_interface);
  EXPECT_EQ(host.tray_icon, std::nullopt);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(host.frontend));
  EXPECT_EQ(host.dev_server_url, std::nullopt);
  EXPECT_TRUE(host.extension_settings.empty());
  EXPECT_TRUE(host.extension_global_scripts.empty());

  // The mode the build was configured with (LARKOMIR_WEBVIEW_INSTALL_MODE); by default, the
  // bootstrapper downloaded and run silently.
  const auto configured = larkomir::config::web_engine_mode_named(
      LARKOMIR_WEBVIEW_INSTALL_MODE, LARKOMIR_WEBVIEW_FIXED_RUNTIME_PATH);
  // Guards the dereference below: a mode name that isn't recognised stops the test here.
  ASSERT_TRUE(configured.has_value());
  EXPECT_EQ(config->packaging.web_view_install_mode, *configured);
  // The line above holds for whichever mode was configured, but it takes its expected value from
  // the same macros. This branch spells the value out independently, and only for the mode it
  // names, so builds with another mode still pass.
  if (std::string_view(LARKOMIR_WEBVIEW_INSTALL_MODE) == "download-bootstrapper") {
    EXPECT_EQ(
        config->packaging.web_view_install_mode,
        larkomir::host::WebViewInstallMode(larkomir::host::DownloadBootstrapper{.silent = true}));
  }
  EXPECT_EQ(config->packaging.icons, std::vector<std::string>{"icons/icon.ico"});
  EXPECT_EQ(config->pages, larkomir::host::PackagedPages{});
}

TEST(BuiltinConfig, PermissionTableGrantsNothing) {
  const auto config = larkomir::config::create_builtin_configuration(loaded);
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->permissions, larkomir::host::PermissionTable{});
  EXPECT_FALSE(config->permissions.app_declares_command_permissions);
}

// Collects the text of each log record that reaches the sink while a test runs. Level is not
// looked at, so an empty list means that no record came through at all, not just no warning.
class IconLoad : public testing::Test {
 protected:
  void SetUp() override {
    larkomir::host::log::set_sink([this](const larkomir::host::log::Record& record) {
      warnings.emplace_back(record.message);
    });
  }
  // The sink holds a pointer to this fixture, which is destroyed after the test. Without the
  // reset, a later log call from another test would write into a dead object.
  void TearDown() override { larkomir::host::log::set_sink({}); }
  std::vector<std::string> warnings;
};

TEST_F(IconLoad, LoadedIconBecomesTheDefaultWindowIcon) {
  const auto config = larkomir::config::create_builtin_configuration(loaded);
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->default_window_icon, icon);
  EXPECT_TRUE(warnings.empty());
}

// A missing icon is not fatal: creation still succeeds, the icon is left empty and the loader's
// error goes to the log. Comparing the whole list also requires exactly one record, made of a
// fixed prefix followed by the error's own message.
TEST_F(IconLoad, FailedLoadLeavesNoIconAndWarns) {
  const auto config = larkomir::config::create_builtin_configuration(
      []() -> std::expected<larkomir::host::Icon, larkomir::host::Error> {
        return std::unexpected(larkomir::host::Error(larkomir::host::ErrorKind::io,
                                                     "monochrome icons are not supported"));
      });
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->default_window_icon, std::nullopt);
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "failed to load the default window icon from the application icon "
                          "resource: monochrome icons are not supported"});
}

// Unlike a failed icon load, a bad version stops creation. "1.0" has two parts where semantic
// versioning needs three, and the stub loader succeeds, so the version is the only input at fault.
TEST(BuiltinConfig, VersionThatDoesNotParseFailsCreation) {
  const auto config = larkomir::config::create_configuration("1.0", loaded);
  ASSERT_FALSE(config.has_value());
  EXPECT_EQ(config.error().kind(), larkomir::host::ErrorKind::config);
}

// The compiled-in host must survive the URL parser unchanged, or the predicate would refuse the
// start address itself. A staging build's LARKOMIR_SERVICE_HOST is checked the same way.
TEST(ServiceHost, ParsesToExactlyItself) {
  const std::string address = "https://" + std::string(larkomir::config::service_host) + "/";
  const auto parsed = url::parse(address);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->hostname(), larkomir::config::service_host);
  EXPECT_EQ(parsed->port(), std::nullopt);
  // The trailing slash added above matters here: the serialised address has to equal the start
  // address character for character, path included.
  EXPECT_EQ(parsed->href(), larkomir::config::start_url);
}

TEST(ServiceHost, DefaultValues) {
  EXPECT_EQ(larkomir::config::app_identifier, "ru.larkomir.desktop");
  EXPECT_EQ(std::string(LARKOMIR_MAKER_NAME), "ООО «Ларкомир»");
  EXPECT_EQ(std::string(LARKOMIR_PRODUCT_NAME), "Ларкомир");
  // Folds the three parts into one number: 1 × 10000 + 0 × 100 + 0 = 10000 for version 1.0.0. A
  // version change has to update this and the version expectations in the first test.
  EXPECT_EQ(LARKOMIR_VERSION_MAJOR * 10000 + LARKOMIR_VERSION_MINOR * 100 + LARKOMIR_VERSION_PATCH,
            10000);
}

}  // namespace
