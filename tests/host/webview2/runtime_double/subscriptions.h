// The handlers subscribed to an object's events, by their registration tokens (EventHandlers), and
// the events an object raises itself (EventSource).
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "call_log.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// Every event of an object, keyed by the add_ method that added the handler
// ("ICoreWebView2::add_NavigationStarting"): what an object answers through the stubs'
// add_event_handler and remove_event_handler.
class EventHandlers {
 public:
  HRESULT add(const char* method, IUnknown* handler, EventRegistrationToken* token) {
    log_call(method);
    if (handler == nullptr || token == nullptr) return E_POINTER;
    token->value = ++next_token_;
    entries_.push_back({method, token->value, handler});
    return S_OK;
  }
  // "Interface::remove_Event" removes what "Interface::add_Event" added under `token`.
  HRESULT remove(const char* method, EventRegistrationToken token) {
    log_call(std::string{method} + " " + std::to_string(token.value));
    const std::string added = add_method_of(method);
    std::erase_if(entries_, [&](const Entry& entry) {
      return entry.token == token.value && entry.add_method == added;
    });
    return S_OK;
  }

  // The handlers `add_method` added and that are still subscribed, oldest first. A copy: a
  // handler may unsubscribe while it runs.
  template <class Handler>
  [[nodiscard]] std::vector<Microsoft::WRL::ComPtr<Handler>> snapshot(
      std::string_view add_method) const {
    std::vector<Microsoft::WRL::ComPtr<Handler>> handlers;
    for (const auto& entry : entries_) {
      if (entry.add_method == add_method) {
        handlers.emplace_back(static_cast<Handler*>(entry.handler.Get()));
      }
    }
    return handlers;
  }
  // "Interface::add_Event" for "Interface::remove_Event".
  [[nodiscard]] static std::string add_method_of(std::string_view remove_method) {
    std::string added{remove_method};
    if (const auto at = added.find("::remove_"); at != std::string::npos) {
      added.replace(at, std::string_view{"::remove_"}.size(), "::add_");
    }
    return added;
  }

  // Handlers added and not yet removed, over every event.
  [[nodiscard]] int live() const noexcept { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::string add_method;
    INT64 token;
    Microsoft::WRL::ComPtr<IUnknown> handler;
  };
  std::vector<Entry> entries_;
  INT64 next_token_ = 0;
};

// One event an object raises: the add_ method its handlers come through, and their type.
template <class Handler>
struct RaisedEvent {
  const char* add_method;
};

// An object that raises some of its interfaces' events: their handlers are kept as subscribed; a
// subscription to any other event stays the stubs' "not implemented", so that a host subscribing
// to an event the double never raises shows in the call log and in its result.
template <class Base>
class EventSource : public Base {
 protected:
  // The add_ methods of the events the object raises.
  [[nodiscard]] virtual std::span<const char* const> raised_events() const = 0;

  // The event's handlers still subscribed, oldest first (a copy: one may unsubscribe as it runs).
  template <class Handler>
  [[nodiscard]] std::vector<Microsoft::WRL::ComPtr<Handler>> handlers(
      const RaisedEvent<Handler>& event) const {
    return events_.template snapshot<Handler>(event.add_method);
  }

  HRESULT add_event_handler(const char* method, IUnknown* handler,
                            EventRegistrationToken* token) override {
    if (!raises(method)) return Base::add_event_handler(method, handler, token);
    return events_.add(method, handler, token);
  }
  HRESULT remove_event_handler(const char* method, EventRegistrationToken token) override {
    if (!raises(EventHandlers::add_method_of(method))) {
      return Base::remove_event_handler(method, token);
    }
    return events_.remove(method, token);
  }

 private:
  [[nodiscard]] bool raises(std::string_view add_method) const {
    for (const char* raised : raised_events()) {
      if (add_method == raised) return true;
    }
    return false;
  }

  EventHandlers events_;
};

}  // namespace larkomir::webview2::runtime_double
