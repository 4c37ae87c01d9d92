// The rows of host/engine_events.def as this layer uses them: each event's interface, its add and
// remove members and the handler they take; the walk over the rows one class subscribes; and the
// one step that subscribes a row's handler.
#pragma once

#include <eventtoken.h>
#include <windows.h>
#include <wrl/client.h>

#include <expected>
#include <string_view>
#include <type_traits>

#include "failure.h"
#include "host/engine_calls.h"
#include "host/error.h"
#include "webview2/abi/interfaces.h"
#include "win32_support/subscription.h"

namespace larkomir::webview2::engine {

// The objects of one web view that carry events; one left null carries none.
struct EventSources {
  Microsoft::WRL::ComPtr<ICoreWebView2> web_view{};
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller{};
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment{};
};

// The engine layer's classes that subscribe events (the table's handled_by).
enum class HandledBy : std::uint8_t { web_view_events, process_events };

template <class Add>
struct AddMember;
template <class Declaring, class EventHandler>
struct AddMember<HRESULT (STDMETHODCALLTYPE Declaring::*)(EventHandler*, EventRegistrationToken*)> {
  using Interface = Declaring;
  using Handler = EventHandler;
};

// One specialisation per row: Interface (the table's, which the runtime must offer), add, remove,
// Handler, the names for warnings, and the class that subscribes it.
template <host::EngineCall call>
struct EngineEvent;

#define LARKOMIR_ENGINE_EVENT(row_call, row_handled_by, row_interface, row_add, row_remove, \
                              row_failure)                                                  \
  template <>                                                                               \
  struct EngineEvent<host::EngineCall::row_call> {                                          \
    using Interface = row_interface;                                                        \
    static constexpr auto add = &row_interface::row_add;                                    \
    static constexpr auto remove = &row_interface::row_remove;                              \
    using Handler = AddMember<std::remove_const_t<decltype(add)>>::Handler;                 \
    static constexpr std::string_view add_name = #row_interface "::" #row_add;              \
    static constexpr std::string_view query_name = "QueryInterface(" #row_interface ")";    \
    static constexpr HandledBy handled_by = HandledBy::row_handled_by;                      \
  };
#include "host/engine_events.def"
#undef LARKOMIR_ENGINE_EVENT

// The tag that picks a row's handler among the overloads of the class that subscribes it.
template <host::EngineCall call>
using EventRow = std::integral_constant<host::EngineCall, call>;

template <host::EngineCall call>
using HandlerFor = Microsoft::WRL::ComPtr<typename EngineEvent<call>::Handler>;

// Whether the row's event is the environment's: it outlives the web view's close.
template <host::EngineCall call>
inline constexpr bool environment_event =
    std::is_base_of_v<ICoreWebView2Environment, typename EngineEvent<call>::Interface>;

// step.template operator()<call>() for every row `by` subscribes, in the table's order; the first
// failure ends the walk and is returned.
template <HandledBy by, class Step>
[[nodiscard]] std::expected<void, host::Error> for_each_event(Step&& step) {
  std::expected<void, host::Error> result;
#define LARKOMIR_ENGINE_EVENT(row_call, row_handled_by, row_interface, row_add, row_remove, \
                              row_failure)                                                  \
  if constexpr (EngineEvent<host::EngineCall::row_call>::handled_by == by) {                \
    if (result) result = step.template operator()<host::EngineCall::row_call>();            \
  }
#include "host/engine_events.def"
#undef LARKOMIR_ENGINE_EVENT
  return result;
}

// The row's interface, from whichever of `sources` it belongs to; null when not offered.
template <class Interface>
[[nodiscard]] Microsoft::WRL::ComPtr<Interface> offered_by(const EventSources& sources) {
  Microsoft::WRL::ComPtr<Interface> offered;
  const auto query = [&offered](const auto& object) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(object)>,
                                 Microsoft::WRL::ComPtr<Interface>>) {
      offered = object;
    } else if (object && FAILED(object.As(&offered))) {
      offered.Reset();
    }
  };
  if constexpr (std::is_base_of_v<ICoreWebView2, Interface>) {
    query(sources.web_view);
  } else if constexpr (std::is_base_of_v<ICoreWebView2Controller, Interface>) {
    query(sources.controller);
  } else {
    static_assert(std::is_base_of_v<ICoreWebView2Environment, Interface>,
                  "an event's interface is the web view's, the controller's or the environment's");
    query(sources.environment);
  }
  return offered;
}

// `handler` added for the row's event: the subscription; an inactive one when the runtime does not
// offer the row's interface (a warning) or refused the handler where the table classes that a
// warning; the error when it classes it ending the start.
template <host::EngineCall call>
[[nodiscard]] std::expected<win32_support::Subscription, host::Error> subscribe_event(
    const EventSources& sources, const HandlerFor<call>& handler, std::string_view log_target) {
  using Event = EngineEvent<call>;
  using Declaring = typename AddMember<std::remove_const_t<decltype(Event::add)>>::Interface;
  const Microsoft::WRL::ComPtr<Declaring> source = offered_by<typename Event::Interface>(sources);
  if (!source) {
    warn_on_failure(log_target, Event::query_name, E_NOINTERFACE);
    return win32_support::Subscription{};
  }
  auto added = win32_support::Subscription::add(source, Event::add, Event::remove, handler.Get());
  if (added) return std::move(*added);
  LARKOMIR_RETURN_IF_FATAL(call, Event::add_name, added.error());
  return win32_support::Subscription{};
}

}  // namespace larkomir::webview2::engine
