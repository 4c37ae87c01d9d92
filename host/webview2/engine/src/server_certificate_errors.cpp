/*
 * Subscribes a handler that answers certificate errors with the cancel action, working through the
 * newer web view interface that carries this event. The add and remove methods are given together,
 * so the subscription handed back knows how to undo itself.
 */
#include "server_certificate_errors.h"

#include "failure.h"
#include "webview2/abi/com_callback.h"

namespace larkomir::webview2::engine {

std::expected<win32_support::Subscription, HRESULT> refuse_server_certificate_errors(
    const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view) {
  Microsoft::WRL::ComPtr<ICoreWebView2_14> web_view_14;
  // A null web view ends the same way as a runtime without the interface: an inactive
  // subscription, which the caller receives as a success.
  if (!web_view || FAILED(web_view.As(&web_view_14)) || !web_view_14)
    return win32_support::Subscription{};
  auto handler = abi::make_callback<ICoreWebView2ServerCertificateErrorDetectedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2ServerCertificateErrorDetectedEventArgs* args) -> HRESULT {
        if (args == nullptr) return E_INVALIDARG;
        // Named, never zero-initialised: action 0 would accept the certificate.
        const HRESULT put = args->put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL);
        warn_on_failure("webview2::events",
                        "ICoreWebView2ServerCertificateErrorDetectedEventArgs::put_Action", put);
        return put;
      });
  return win32_support::Subscription::add(
      web_view_14, &ICoreWebView2_14::add_ServerCertificateErrorDetected,
      &ICoreWebView2_14::remove_ServerCertificateErrorDetected, handler.Get());
}

}  // namespace larkomir::webview2::engine
