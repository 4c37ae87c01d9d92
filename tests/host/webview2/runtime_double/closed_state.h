// What a closed web view or controller answers to every call.
#pragma once

#include <windows.h>

#include <string>

#include "call_log.h"

namespace larkomir::webview2::runtime_double {

// HRESULT_FROM_WIN32(ERROR_INVALID_STATE): every call on a closed web view or controller (after
// Close, the parent's destruction or a browser crash).
inline constexpr HRESULT closed_state = static_cast<HRESULT>(0x8007139F);

inline HRESULT refused_when_closed(const char* method) {
  log_call(std::string{method} + " -> 0x8007139F (closed)");
  return closed_state;
}

}  // namespace larkomir::webview2::runtime_double
