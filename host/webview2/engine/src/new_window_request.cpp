#include "new_window_request.h"

#include <utility>

#include "failure.h"
#include "host/logging.h"
#include "web_view.h"

namespace larkomir::webview2::engine {
namespace {

constexpr std::string_view log_target = "webview2::new_window";

void warn(std::string_view place, HRESULT result) noexcept {
  warn_on_failure(log_target, place, result);
}

}  // namespace

PendingNewWindowRequest::PendingNewWindowRequest(
    Microsoft::WRL::ComPtr<ICoreWebView2NewWindowRequestedEventArgs> args,
    Microsoft::WRL::ComPtr<ICoreWebView2Deferral> deferral) noexcept
    : args_(std::move(args)), deferral_(std::move(deferral)) {}

PendingNewWindowRequest::~PendingNewWindowRequest() {
  if (!deferral_) return;
  set_handled(true);
  complete();
}

void PendingNewWindowRequest::set_handled(bool handled) {
  if (!args_) return;
  warn("ICoreWebView2NewWindowRequestedEventArgs::put_Handled",
       args_->put_Handled(handled ? TRUE : FALSE));
}

void PendingNewWindowRequest::set_new_window(host::WebView& target) {
  if (!args_) return;
  auto* ours = dynamic_cast<WebView2WebView*>(&target);
  if (ours == nullptr || ours->core() == nullptr) {
    host::log::warn(log_target, {"the new window's target is not a WebView2 web view"});
    return;
  }
  warn("ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow",
       args_->put_NewWindow(ours->core()));
}

void PendingNewWindowRequest::complete() {
  if (!deferral_) return;
  // Complete lets the engine act on the request now: it may raise further events of this web
  // view from inside the call.
  const auto deferral = std::exchange(deferral_, nullptr);
  const auto args = std::exchange(args_, nullptr);
  warn("ICoreWebView2Deferral::Complete", deferral->Complete());
}

}  // namespace larkomir::webview2::engine
