#include "refused_events.h"

#include <cstdint>

#include "failure.h"
#include "webview2/abi/com_callback.h"
#include "win32_support/owners.h"

namespace larkomir::webview2::engine {
namespace {

// Subscribes a handler that writes the refusal (`refuse(args)`, named by `place` in the warning
// when the runtime does not take it) into every event `add` offers on the web view's `WebViewN`.
template <class WebViewN, class Handler, class Args, class Refuse>
std::expected<win32_support::Subscription, HRESULT> subscribe_refusal(
    const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view,
    HRESULT (STDMETHODCALLTYPE WebViewN::*add)(Handler*, EventRegistrationToken*),
    HRESULT (STDMETHODCALLTYPE WebViewN::*remove)(EventRegistrationToken), const char* place,
    Refuse refuse) {
  Microsoft::WRL::ComPtr<WebViewN> newer;
  if (!web_view || FAILED(web_view.As(&newer)) || !newer) return win32_support::Subscription{};
  auto handler =
      abi::make_callback<Handler>([place, refuse](ICoreWebView2*, Args* args) -> HRESULT {
        if (args == nullptr) return E_INVALIDARG;
        const HRESULT put = refuse(*args);
        warn_on_failure("webview2::events", place, put);
        return put;
      });
  return win32_support::Subscription::add(newer, add, remove, handler.Get());
}

}  // namespace

std::expected<win32_support::Subscription, HRESULT> refuse_server_certificate_errors(
    const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view, host::WebViewEventSink& events) {
  host::WebViewEventSink* sink = &events;
  return subscribe_refusal<ICoreWebView2_14,
                           ICoreWebView2ServerCertificateErrorDetectedEventHandler,
                           ICoreWebView2ServerCertificateErrorDetectedEventArgs>(
      web_view, &ICoreWebView2_14::add_ServerCertificateErrorDetected,
      &ICoreWebView2_14::remove_ServerCertificateErrorDetected,
      "ICoreWebView2ServerCertificateErrorDetectedEventArgs::put_Action",
      [sink](ICoreWebView2ServerCertificateErrorDetectedEventArgs& args) {
        // Named, never zero-initialised: action 0 would accept the certificate.
        const HRESULT put = args.put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL);
        win32_support::CoTaskString uri;
        // UNKNOWN (0) when the status cannot be read: the user is told "other".
        constexpr auto unknown = static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(0);
        COREWEBVIEW2_WEB_ERROR_STATUS status = unknown;
        if (SUCCEEDED(args.get_RequestUri(uri.put()))) {
          if (FAILED(args.get_ErrorStatus(&status))) status = unknown;
          sink->server_certificate_error(uri.utf8(), static_cast<std::int32_t>(status));
        }
        return put;
      });
}

std::expected<win32_support::Subscription, HRESULT> cancel_external_uri_schemes(
    const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view) {
  return subscribe_refusal<ICoreWebView2_18, ICoreWebView2LaunchingExternalUriSchemeEventHandler,
                           ICoreWebView2LaunchingExternalUriSchemeEventArgs>(
      web_view, &ICoreWebView2_18::add_LaunchingExternalUriScheme,
      &ICoreWebView2_18::remove_LaunchingExternalUriScheme,
      "ICoreWebView2LaunchingExternalUriSchemeEventArgs::put_Cancel",
      [](ICoreWebView2LaunchingExternalUriSchemeEventArgs& args) { return args.put_Cancel(TRUE); });
}

}  // namespace larkomir::webview2::engine
