// The values the web engine is started with for a web view: environment options, controller
// options and the settings, in the order they are applied.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/engine_settings.h"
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

// `browser_executable_folder`: a fixed runtime folder, handed to environment creation itself, so
// that it holds also where the loader ignores the environment variable (an elevated process).
[[nodiscard]] EngineStartValues engine_start_values(std::optional<Path> browser_executable_folder,
                                                    std::optional<Path> user_data_folder,
                                                    std::string language, bool zoom_hotkeys);

}  // namespace larkomir::host
