// The result of one asynchronous creation call (environment, controller), shared between the
// waiting code and the completion handler, which may run after the waiter has given up.
#pragma once

#include <windows.h>
#include <wrl/client.h>

namespace larkomir::webview2::engine {

template <class Interface>
struct Completion {
  bool done = false;
  bool abandoned = false;  // the waiter gave up; a late result is not used
  HRESULT result = E_PENDING;
  Microsoft::WRL::ComPtr<Interface> object;

  void finish(HRESULT outcome, Interface* created) {
    if (done) return;  // a second completion of the same call is ignored
    done = true;
    result = outcome;
    object = created;
  }
};

}  // namespace larkomir::webview2::engine
