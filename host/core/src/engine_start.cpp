/*
 * Turns a numeric UI language id into a locale name, then bundles that name with the folders and
 * fixed options into the values a web view is created from.
 */
#include "host/engine_start.h"

namespace larkomir::host {

std::string ui_language_name(std::uint16_t language_id,
                             const LocaleNameFunction& lcid_to_locale_name) {
  if (!lcid_to_locale_name) return {};
  // MAKELCID(language_id, SORT_DEFAULT): the sort identifier is 0.
  const std::uint32_t lcid = language_id;
  // A lookup that finds no name ends as an empty string, just as a missing function does, so
  // callers cannot tell the two apart.
  return lcid_to_locale_name(lcid, locale_allow_neutral_names).value_or(std::string{});
}

EngineStartValues engine_start_values(std::optional<Path> browser_executable_folder,
                                      std::optional<Path> user_data_folder, std::string language,
                                      bool zoom_hotkeys) {
  // Designated initializers must keep the order in which the members are declared.
  return {
      .environment = {.browser_executable_folder = std::move(browser_executable_folder),
                      .user_data_folder = std::move(user_data_folder),
                      .additional_browser_arguments = std::string(browser_arguments),
                      .language = std::move(language)},
      .controller = {.in_private = false, .profile_name = std::nullopt},
      .settings = engine_settings(zoom_hotkeys),
  };
}

}  // namespace larkomir::host
