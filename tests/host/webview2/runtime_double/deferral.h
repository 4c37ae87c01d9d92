// The deferral an event's arguments hand out (ICoreWebView2Deferral), and what those arguments
// share to offer one.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <utility>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// A deferral runs the event's epilogue (recording its outcome) once completed; without one the
// epilogue runs when the handlers have returned. Released without Complete, it is logged, and the
// event completes or waits for ever as the script's reading says.
class Deferral : public DoubleObject<StubICoreWebView2Deferral> {
 public:
  // The owner (the event's arguments) stays alive until the deferral completes.
  Deferral(std::function<void()> complete, Microsoft::WRL::ComPtr<IUnknown> owner);
  ~Deferral() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2Deferral)});
  }
  HRESULT STDMETHODCALLTYPE Complete() override;

 private:
  std::function<void()> complete_;
  Microsoft::WRL::ComPtr<IUnknown> owner_;
};

// Shared by the events that offer a deferral.
class Deferrable {
 public:
  explicit Deferrable(std::function<void()> epilogue) : epilogue_(std::move(epilogue)) {}

  HRESULT take(const char* method, ICoreWebView2Deferral** deferral, IUnknown* owner) {
    log_call(method);
    if (deferral == nullptr) return E_POINTER;
    deferred_ = true;
    *deferral = new Guarded<Deferral>(epilogue_, owner);
    return S_OK;
  }
  // After the handlers: the epilogue now, unless a handler deferred it.
  void handlers_returned() {
    if (!deferred_) epilogue_();
  }

 private:
  std::function<void()> epilogue_;
  bool deferred_ = false;
};

// Deferrals handed out and neither completed nor, where the script says so, completed by their
// final release.
[[nodiscard]] int deferrals_outstanding() noexcept;

}  // namespace larkomir::webview2::runtime_double
