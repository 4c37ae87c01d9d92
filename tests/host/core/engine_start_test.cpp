/*
 * Pins the start values handed to the engine: the exact browser argument string, the language name
 * derived from the UI language, and the environment and controller options assembled from them.
 * The locale conversion is passed in as a lambda, so each test decides its outcome and can see
 * what it was asked.
 */
#include "host/engine_start.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineStart, BrowserArgumentsAreExact) {
  EXPECT_EQ(larkomir::host::browser_arguments,
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--autoplay-policy=no-user-gesture-required");
}

TEST(EngineStart, LanguageIsTheLocaleNameOfTheUiLanguageWithNeutralNamesAllowed) {
  std::uint32_t asked_lcid = 0;
  std::uint32_t asked_flags = 0;
  const auto name =
      larkomir::host::ui_language_name(0x0419, [&](std::uint32_t lcid, std::uint32_t flags) {
        // The captured arguments show that the language identifier 0x0419 arrives as the same
        // number in 32 bits, and that the neutral-names flag goes with it.
        asked_lcid = lcid;
        asked_flags = flags;
        return std::optional<std::string>("ru-RU");
      });
  EXPECT_EQ(name, "ru-RU");
  EXPECT_EQ(asked_lcid, 0x0419U);
  EXPECT_EQ(asked_flags, 0x08000000U);
}

TEST(EngineStart, LanguageIsEmptyWhenTheConversionFails) {
  // A failed conversion gives an empty string, not an error, so the caller needs no failure path
  // for it.
  EXPECT_EQ(larkomir::host::ui_language_name(
                0x7FFF, [](auto, auto) { return std::optional<std::string>(); }),
            "");
}

TEST(EngineStart, ValuesCarryTheFolderNoBrowserFolderAndNoInPrivateOrProfile) {
  const auto values = larkomir::host::engine_start_values(
      std::nullopt, larkomir::host::Path("/data/ru.larkomir.desktop"), "ru-RU", true);
  EXPECT_EQ(values.environment.browser_executable_folder, std::nullopt);
  EXPECT_EQ(values.environment.user_data_folder, larkomir::host::Path("/data/ru.larkomir.desktop"));
  EXPECT_EQ(values.environment.additional_browser_arguments, larkomir::host::browser_arguments);
  EXPECT_EQ(values.environment.language, "ru-RU");
  EXPECT_EQ(values.controller, (larkomir::host::ControllerOptions{false, std::nullopt}));
}

}  // namespace
