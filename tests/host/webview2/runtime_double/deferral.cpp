/*
 * Keeps one count for all deferrals, raised on construction and lowered just before the completion
 * callback runs, from Complete or, where the script allows, from the final release.
 */
#include "deferral.h"

#include "script.h"

namespace larkomir::webview2::runtime_double {
namespace {

int outstanding_deferrals = 0;

}  // namespace

Deferral::Deferral(std::function<void()> complete, Microsoft::WRL::ComPtr<IUnknown> owner)
    : complete_(std::move(complete)), owner_(std::move(owner)) {
  ++outstanding_deferrals;
}

Deferral::~Deferral() {
  if (!complete_) return;
  log_call("ICoreWebView2Deferral released without Complete");
  if (!script().deferral_release_completes) return;
  --outstanding_deferrals;
  complete_();
}

HRESULT STDMETHODCALLTYPE Deferral::Complete() {
  log_call("ICoreWebView2Deferral::Complete");
  if (!complete_) return E_UNEXPECTED;  // completed twice
  auto complete = std::move(complete_);
  // A moved-from function has an unspecified value; clearing it lets a repeated Complete and the
  // destructor see it as done.
  complete_ = nullptr;
  --outstanding_deferrals;
  complete();
  owner_.Reset();
  return S_OK;
}

int deferrals_outstanding() noexcept {
  return outstanding_deferrals;
}

}  // namespace larkomir::webview2::runtime_double
