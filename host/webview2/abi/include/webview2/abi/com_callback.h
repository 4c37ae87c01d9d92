// A COM completion or event handler (IUnknown + Invoke at slot 3) that forwards Invoke to a C++
// callable. An exception may not cross the runtime's stack: one that escapes the callable is
// reported and answered E_OUTOFMEMORY or E_UNEXPECTED (win32_support/boundary.h).
#pragma once

#include <wrl/client.h>

#include <functional>
#include <utility>

#include "webview2/abi/com_object.h"
#include "webview2/abi/interfaces.h"
#include "webview2/abi/make_com_object.h"
#include "win32_support/boundary.h"

namespace larkomir::webview2::abi {

template <class Interface, class Invoke = decltype(&Interface::Invoke)>
class ComCallback;

template <class Interface, class... Args>
class ComCallback<Interface, HRESULT (Interface::*)(Args...)> final : public ComObject<Interface> {
 public:
  using Function = std::function<HRESULT(Args...)>;

  explicit ComCallback(Function function) : function_(std::move(function)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    return win32_support::com_boundary("WebView2 callback", [&] { return function_(args...); });
  }

 private:
  Function function_;
};

// The handler, owned by the returned pointer.
template <class Interface, class Function>
Microsoft::WRL::ComPtr<Interface> make_callback(Function&& function) {
  return make_com_object<ComCallback<Interface>, Interface>(std::forward<Function>(function));
}

}  // namespace larkomir::webview2::abi
