// A COM completion or event handler (IUnknown + Invoke at slot 3) that forwards Invoke to a C++
// callable. The callable must not throw: an exception may not cross the runtime's stack.
#pragma once

#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

#include "webview2/abi.h"

namespace larkomir::webview2 {

template <class Interface, class Invoke = decltype(&Interface::Invoke)>
class ComCallback;

template <class Interface, class... Args>
class ComCallback<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  explicit ComCallback(Function function) : function_(std::move(function)) {}
  virtual ~ComCallback() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  Function function_;
  std::atomic<ULONG> references_{1};
};

// The handler, owned by the returned pointer.
template <class Interface, class Function>
Microsoft::WRL::ComPtr<Interface> make_callback(Function&& function) {
  Microsoft::WRL::ComPtr<Interface> handler;
  handler.Attach(new ComCallback<Interface>(std::forward<Function>(function)));
  return handler;
}

}  // namespace larkomir::webview2
