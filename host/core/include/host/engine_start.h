// The values the web engine is started with for a web view: environment options, controller
// options and the settings, in the order they are applied.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/path.h"

namespace larkomir::host {

// Switches off the text-selection and PDF mini menus and SmartScreen; media may play without a
// user gesture (autoplay stays on, as the host has it by default).
inline constexpr std::string_view browser_arguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    "--autoplay-policy=no-user-gesture-required";

// LCIDToLocaleName's LOCALE_ALLOW_NEUTRAL_NAMES.
inline constexpr std::uint32_t locale_allow_neutral_names = 0x08000000;

// For CreateCoreWebView2EnvironmentWithOptions.
struct EnvironmentOptions {
  std::optional<Path> browser_executable_folder;  // none: the installed runtime
  std::optional<Path> user_data_folder;           // none: the engine's default location
  std::string additional_browser_arguments;
  std::string language;  // empty: the engine's default
  friend bool operator==(const EnvironmentOptions&, const EnvironmentOptions&) = default;
};

// For ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions.
struct ControllerOptions {
  bool in_private = false;
  std::optional<std::string> profile_name;  // none: the engine's default profile
  friend bool operator==(const ControllerOptions&, const ControllerOptions&) = default;
};

// One setter each. The interface named in the comment must be queried for; a runtime without it
// skips the setting silently.
enum class EngineSetting : std::uint8_t {
  status_bar,                 // ICoreWebView2Settings::put_IsStatusBarEnabled
  default_context_menus,      // ICoreWebView2Settings::put_AreDefaultContextMenusEnabled
  zoom_control,               // ICoreWebView2Settings::put_IsZoomControlEnabled
  dev_tools,                  // ICoreWebView2Settings::put_AreDevToolsEnabled
  script,                     // ICoreWebView2Settings::put_IsScriptEnabled
  general_autofill,           // ICoreWebView2Settings4::put_IsGeneralAutofillEnabled
  pinch_zoom,                 // ICoreWebView2Settings5::put_IsPinchZoomEnabled
  swipe_navigation,           // ICoreWebView2Settings6::put_IsSwipeNavigationEnabled
  non_client_region_support,  // ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled
};

struct EngineSettingValue {
  EngineSetting setting;
  bool value;
  friend bool operator==(const EngineSettingValue&, const EngineSettingValue&) = default;
};

using EngineSettings = std::array<EngineSettingValue, 9>;

// The settings in the order they are applied, right after the web view is created. Both zoom
// settings follow the window's zoom hot keys.
[[nodiscard]] EngineSettings engine_settings(bool zoom_hotkeys);

// LCIDToLocaleName(lcid, …, flags); nullopt when it fails.
using LocaleNameFunction =
    std::function<std::optional<std::string>(std::uint32_t lcid, std::uint32_t flags)>;

// The locale name of a user-interface language (GetUserDefaultUILanguage), neutral names allowed;
// empty when it has none.
[[nodiscard]] std::string ui_language_name(std::uint16_t language_id,
                                           const LocaleNameFunction& lcid_to_locale_name);

struct EngineStartValues {
  EnvironmentOptions environment;
  ControllerOptions controller;
  EngineSettings settings;
};

[[nodiscard]] EngineStartValues engine_start_values(std::optional<Path> user_data_folder,
                                                    std::string language, bool zoom_hotkeys);

}  // namespace larkomir::host
