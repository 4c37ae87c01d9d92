/*
 * Expands one list of engine settings into two tables, a name string and an identifier with its
 * boolean for each entry, where setter_name looks up by position and so needs the enumerators to
 * run from 0 in list order.
 */
#include "host/engine_settings.h"

namespace larkomir::host {
namespace {

struct SettingValues {
  bool on = true;
  bool off = false;
  bool zoom_hotkeys;
};

constexpr std::string_view setter_names[] = {
#define LARKOMIR_ENGINE_SETTING(name, interface, setter, value) #interface "::" #setter,
#include "host/engine_settings.def"
#undef LARKOMIR_ENGINE_SETTING
};

}  // namespace

std::string_view setter_name(EngineSetting setting) noexcept {
  const auto index = static_cast<std::size_t>(setting);
  // A value beyond the table, such as a cast integer, gets the fallback text.
  return index < std::size(setter_names) ? setter_names[index] : "unknown engine setting";
}

EngineSettings engine_settings(bool zoom_hotkeys) {
  const SettingValues values{.zoom_hotkeys = zoom_hotkeys};
  return {{
#define LARKOMIR_ENGINE_SETTING(name, interface, setter, value) {EngineSetting::name, values.value},
#include "host/engine_settings.def"
#undef LARKOMIR_ENGINE_SETTING
  }};
}

}  // namespace larkomir::host
