// The handlers subscribed to one event of an object, by their registration tokens.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <string>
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

}  // namespace larkomir::webview2::runtime_double
