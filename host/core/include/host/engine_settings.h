// The web engine's settings and the values the program gives them. The rows are in
// engine_settings.def; this header turns them into names and values for the host core.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace larkomir::host {

enum class EngineSetting : std::uint8_t {
#define LARKOMIR_ENGINE_SETTING(name, interface, setter, value) name,
#include "host/engine_settings.def"
#undef LARKOMIR_ENGINE_SETTING
};

inline constexpr std::size_t engine_setting_count = 0
#define LARKOMIR_ENGINE_SETTING(name, interface, setter, value) +1
#include "host/engine_settings.def"
#undef LARKOMIR_ENGINE_SETTING
    ;

struct EngineSettingValue {
  EngineSetting setting;
  bool value;
  friend bool operator==(const EngineSettingValue&, const EngineSettingValue&) = default;
};

using EngineSettings = std::array<EngineSettingValue, engine_setting_count>;

// "Interface::setter", as the engine's call would be named in a log or a failure report.
[[nodiscard]] std::string_view setter_name(EngineSetting setting) noexcept;

// The settings in the order they are applied.
[[nodiscard]] EngineSettings engine_settings(bool zoom_hotkeys);

}  // namespace larkomir::host
