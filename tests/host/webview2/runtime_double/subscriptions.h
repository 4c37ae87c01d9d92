// The handlers subscribed to an object's events, by their registration tokens: one event's
// (Subscriptions), or every event's at once (EventHandlers).
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "call_log.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

template <class Handler>
struct Subscriptions {
  std::vector<std::pair<INT64, Microsoft::WRL::ComPtr<Handler>>> handlers;

  HRESULT add(const char* method, Handler* handler, EventRegistrationToken* token, INT64& next) {
    log_call(method);
    if (handler == nullptr || token == nullptr) return E_POINTER;
    token->value = ++next;
    handlers.emplace_back(token->value, handler);
    return S_OK;
  }
  HRESULT remove(const char* method, EventRegistrationToken token) {
    log_call(std::string{method} + " " + std::to_string(token.value));
    std::erase_if(handlers, [&](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }
  // A copy: a handler may unsubscribe while it runs.
  [[nodiscard]] auto snapshot() const { return handlers; }
};

// Every event of an object, keyed by the add_ method that added the handler
// ("ICoreWebView2::add_NavigationStarting"): what an object answers through the stubs'
// add_event_handler and remove_event_handler, for the events it does not implement one by one.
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
    std::string added{method};
    if (const auto at = added.find("::remove_"); at != std::string::npos) {
      added.replace(at, std::string_view{"::remove_"}.size(), "::add_");
    }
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

}  // namespace larkomir::webview2::runtime_double
