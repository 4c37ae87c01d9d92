// Waiting for the runtime's asynchronous completions on the main thread: the runtime completes its
// calls from the thread's message loop, so the wait must keep dispatching messages.
#pragma once

#include <windows.h>

#include <functional>

namespace larkomir::webview2::engine {

// Dispatches the thread's messages until `done()` holds, and returns true. Returns false when the
// wait cannot go on: WM_QUIT arrived (it is posted again, so the caller's own loop still ends), or
// `window` was destroyed meanwhile.
//
// Everything that reaches this thread's windows runs inside this call, the host's posted tasks and
// the runtime's events included: callers must be ready to be re-entered.
[[nodiscard]] bool pump_messages_until(const std::function<bool()>& done, HWND window);

}  // namespace larkomir::webview2::engine
