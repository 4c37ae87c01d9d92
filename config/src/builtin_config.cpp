/*
 * Assembles one host::Config from compiled-in constants, with a small helper for each of the
 * larger sections. Two steps can refuse the whole result, the web-engine mode and the version
 * text; each returns its error at once and the partly filled config is dropped. A failed icon load
 * is milder: it is logged and the assembly goes on.
 */
#include "config/builtin_config.h"

#include "config/identity.h"
#include "config/web_engine_mode.h"
#include "host/logging.h"

namespace larkomir::config {
namespace {

// These assignments repeat the member defaults in host/config.h, so a default changed there leaves
// this program's settings as they are.
host::HostSettings host_settings() {
  host::HostSettings settings;
  settings.startup_windows = {};
  settings.security.content_security_policy = std::nullopt;
  settings.security.dev_content_security_policy = std::nullopt;
  settings.security.freeze_prototype = false;
  settings.security.keep_policies_unmodified = false;
  settings.security.local_file_protocol = {.enabled = false, .allowed_paths = {}};
  settings.security.response_headers = std::nullopt;
  settings.security.bridge_mode = host::BridgeMode::direct;
  settings.security.configured_grants = {};
  settings.app_folders_override = std::nullopt;
  settings.global_scripting_interface = false;
  settings.tray_icon = std::nullopt;
  settings.frontend = std::monostate{};
  settings.dev_server_url = std::nullopt;
  settings.extension_settings = {};
  settings.extension_global_scripts = {};
  return settings;
}

// The mode the build was configured with, checked at configure time as well.
std::expected<host::PackagingSettings, host::Error> packaging_settings() {
  auto mode = configured_web_engine_mode();
  // The mode's error is plain text; wrapped as a config error it can leave create_configuration as
  // a host::Error.
  if (!mode) return std::unexpected(host::Error(host::ErrorKind::config, mode.error()));
  return host::PackagingSettings{.web_view_install_mode = std::move(*mode),
                                 .icons = {"icons/icon.ico"}};
}

std::optional<host::Icon> default_window_icon(const IconLoader& load) {
  // Calling an empty std::function throws std::bad_function_call, so a missing loader gives no
  // icon, here without a warning.
  if (!load) return std::nullopt;
  auto icon = load();
  if (!icon) {
    host::log::warn("config::default_window_icon",
                    {"failed to load the default window icon from the application icon resource: ",
                     icon.error().detail()});
    return std::nullopt;
  }
  return std::move(*icon);
}

// No grant, no scope, no permission for the application's own commands. The host keeps no
// catalogue of its operations' permissions: with nothing granted it would change nothing.
host::PermissionTable permission_table() {
  return {.allowed_operations = {},
          .refused_operations = {},
          .operation_scopes = {},
          .module_scopes = {},
          .app_declares_command_permissions = false};
}

}  // namespace

std::expected<host::Config, host::Error> create_configuration(
    std::string_view version, const IconLoader& load_default_window_icon) {
  host::Config config;
  config.identity = {.product_name = std::string(product_name),
                     .version = std::string(version),
                     .identifier = std::string(app_identifier),
                     .main_executable_name = std::nullopt};
  config.host = host_settings();
  auto packaging = packaging_settings();
  // Returns before the icon step, so a refused mode never runs the loader.
  if (!packaging) return std::unexpected(packaging.error());
  config.packaging = std::move(*packaging);
  config.default_window_icon = default_window_icon(load_default_window_icon);
  config.other_platforms_icon = std::nullopt;

  // Comes after the icon step: when the version does not parse, the loader has already run and may
  // have logged its warning.
  auto semver = host::parse_semver(version);
  if (!semver) return std::unexpected(semver.error());
  // The last three fields are string views onto constants with static storage, so they stay valid
  // however long the config lives; the name is an owned copy.
  config.package = {.name = std::string(product_name),
                    .version = std::move(*semver),
                    .authors = authors,
                    .description = description,
                    .package_name = package_name};

  config.permissions = permission_table();
  config.pages = {};
  return config;
}

std::expected<host::Config, host::Error> create_builtin_configuration(
    const IconLoader& load_default_window_icon) {
  return create_configuration(version_text, load_default_window_icon);
}

}  // namespace larkomir::config
