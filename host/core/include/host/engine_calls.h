// Which failed engine calls end the web view's start. Only those without which the page cannot be
// shown under the program's rules end it; the rest change how the page looks, where the keyboard
// goes or whether a failed engine process is recovered, and are logged as warnings. The rows are
// host/engine_calls.def (calls) and host/engine_events.def (event subscriptions); every engine
// call site asks this through one step (webview2/engine/src/failure.h) and decides nothing
// itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/engine_settings.h"

namespace larkomir::host {

enum class EngineCall : std::uint8_t {
#define LARKOMIR_ENGINE_CALL(call, failure) call,
#include "host/engine_calls.def"
#undef LARKOMIR_ENGINE_CALL
#define LARKOMIR_ENGINE_EVENT(call, handled_by, interface, add, remove, failure) call,
#include "host/engine_events.def"
#undef LARKOMIR_ENGINE_EVENT
};

inline constexpr std::size_t engine_call_count = 0
#define LARKOMIR_ENGINE_CALL(call, failure) +1
#include "host/engine_calls.def"
#undef LARKOMIR_ENGINE_CALL
#define LARKOMIR_ENGINE_EVENT(call, handled_by, interface, add, remove, failure) +1
#include "host/engine_events.def"
#undef LARKOMIR_ENGINE_EVENT
    ;

// The enumerator's name ("navigation_starting"), as the tests' table of calls names it.
[[nodiscard]] std::string_view engine_call_name(EngineCall call) noexcept;

[[nodiscard]] bool failure_ends_start(EngineCall call) noexcept;

// A setting that switches something off ends the start when it cannot be applied: the page would
// get what the program withholds. One that switches something on asks for the engine's default.
[[nodiscard]] bool failure_ends_start(const EngineSettingValue& setting) noexcept;

}  // namespace larkomir::host
