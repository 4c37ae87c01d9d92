/*
 * Answers by name and by severity for the engine's calls. Two macro lists, calls first and events
 * after them, expand into one constexpr table whose rows are found by the enum value, so a row's
 * position matters as much as its content.
 */
#include "host/engine_calls.h"

#include <array>

namespace larkomir::host {
namespace {

// The failure classes the tables' rows name.
constexpr bool required = true;
constexpr bool ends_start = true;
constexpr bool warning = false;

struct CallRow {
  std::string_view name;
  bool failure_ends_start;
};

// Indexed by EngineCall: both come from the same rows.
constexpr std::array<CallRow, engine_call_count> calls{{
#define LARKOMIR_ENGINE_CALL(call, failure) {#call, failure},
#include "host/engine_calls.def"
#undef LARKOMIR_ENGINE_CALL
#define LARKOMIR_ENGINE_EVENT(call, handled_by, interface, add, remove, failure) {#call, failure},
#include "host/engine_events.def"
#undef LARKOMIR_ENGINE_EVENT
}};

}  // namespace

std::string_view engine_call_name(EngineCall call) noexcept {
  const auto index = static_cast<std::size_t>(call);
  return index < calls.size() ? calls[index].name : "unknown engine call";
}

// A value outside the table counts as ending the start, the stricter answer.
bool failure_ends_start(EngineCall call) noexcept {
  const auto index = static_cast<std::size_t>(call);
  return index >= calls.size() || calls[index].failure_ends_start;
}

// A setting is judged by the value it was to get, not by the table: failing to set false ends the
// start, failing to set true does not.
bool failure_ends_start(const EngineSettingValue& setting) noexcept {
  return !setting.value;
}

}  // namespace larkomir::host
