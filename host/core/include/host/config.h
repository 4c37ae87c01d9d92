// The configuration value that the host is started with: who the program is, how the host treats
// the pages it shows, the default window icon and the permission table. The host only reads it.
//
// Every member has a value; "off" and "none" are values. Settings that only matter to a host that
// serves packaged pages (policies, headers, the local file protocol, the packaged page table) are
// held as given: this host serves no packaged page, and the local origin finds no file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/geometry.h"
#include "host/icon.h"
#include "host/install_mode.h"
#include "host/path.h"
#include "host/permissions.h"
#include "host/semver.h"

namespace larkomir::host {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;                           // reverse-domain; names the web data folder
  std::optional<std::string> main_executable_name;  // none: nothing depends on the file's name
  friend bool operator==(const Identity&, const Identity&) = default;
};

// The record the host keeps about the application, in this order.
struct PackageInfo {
  std::string name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
  friend bool operator==(const PackageInfo&, const PackageInfo&) = default;
};

// A window that the host creates by itself when its loop starts, before the start-up hook.
struct StartupWindow {
  std::string label;
  std::string title;
  std::string external_url;
  LogicalSize inner_size{800, 600};
  bool center = false;
  friend bool operator==(const StartupWindow&, const StartupWindow&) = default;
};

struct LocalFileProtocol {
  bool enabled = false;
  std::vector<std::string> allowed_paths;
  friend bool operator==(const LocalFileProtocol&, const LocalFileProtocol&) = default;
};

// How pages reach the host: straight through the page-to-host bridge, or through an isolating
// frame in between.
enum class BridgeMode : std::uint8_t { direct, isolated };

struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  bool freeze_prototype = false;
  bool keep_policies_unmodified = false;
  LocalFileProtocol local_file_protocol;
  std::optional<std::map<std::string, std::string>> response_headers;
  BridgeMode bridge_mode = BridgeMode::direct;
  std::vector<std::string> configured_grants;  // names of permission sets granted by the config
  friend bool operator==(const SecuritySettings&, const SecuritySettings&) = default;
};

struct FrontendUrl {
  std::string url;
  friend bool operator==(const FrontendUrl&, const FrontendUrl&) = default;
};
struct FrontendFolder {
  Path folder;
  friend bool operator==(const FrontendFolder&, const FrontendFolder&) = default;
};
using FrontendLocation = std::variant<std::monostate, FrontendUrl, FrontendFolder>;

struct HostSettings {
  std::vector<StartupWindow> startup_windows;
  SecuritySettings security;
  std::optional<Path> app_folders_override;
  bool global_scripting_interface = false;
  std::optional<Path> tray_icon;
  FrontendLocation frontend;  // monostate: none
  std::optional<std::string> dev_server_url;
  std::map<std::string, std::string> extension_settings;
  std::vector<std::string> extension_global_scripts;
  friend bool operator==(const HostSettings&, const HostSettings&) = default;
};

struct PackagingSettings {
  WebViewInstallMode web_view_install_mode;
  std::vector<std::string> icons;
  friend bool operator==(const PackagingSettings&, const PackagingSettings&) = default;
};

// Page files packaged into the program, served at the host's local origin.
struct PackagedPages {
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
  std::vector<std::string> inline_digests;
  std::map<std::string, std::vector<std::string>, std::less<>> page_digests;
  friend bool operator==(const PackagedPages&, const PackagedPages&) = default;
};

struct Config {
  Identity identity;
  HostSettings host;
  PackagingSettings packaging;
  std::optional<Icon> default_window_icon;
  // An application icon for platforms that do not take it from the executable's resources.
  std::optional<Icon> other_platforms_icon;
  PackageInfo package;
  PermissionTable permissions;
  PackagedPages pages;
};

}  // namespace larkomir::host
