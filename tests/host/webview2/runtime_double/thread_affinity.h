// The runtime's objects belong to the thread that created the environment: a call from any other
// thread fails with RPC_E_WRONG_THREAD, as with the runtime, and is logged so that a test can
// assert it never happens.
#pragma once

#include <windows.h>

namespace larkomir::webview2::runtime_double {

// The calling thread becomes the UI thread (environment creation).
void bind_to_calling_thread() noexcept;

// S_OK on the UI thread (or before any environment was created); else RPC_E_WRONG_THREAD, logged
// as "<method> called from another thread -> 0x8001010E".
[[nodiscard]] HRESULT admit_calling_thread(const char* method);

}  // namespace larkomir::webview2::runtime_double
