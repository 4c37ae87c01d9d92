#include "refused_events.h"

#include <cstdint>

#include "failure.h"
#include "webview2/abi/com_callback.h"
#include "win32_support/owners.h"

namespace larkomir::webview2::engine {
namespace {

// A handler that writes the refusal (`refuse(args)`, named by `place` in the warning when the
// runtime does not take it) into every event it is given.
template <class Handler, class Args, class Refuse>
Microsoft::WRL::ComPtr<Handler> refusal(const char* place, Refuse refuse) {
  return abi::make_callback<Handler>([place, refuse](ICoreWebView2*, Args* args) -> HRESULT {
    if (args == nullptr) return E_INVALIDARG;
    const HRESULT put = refuse(*args);
    warn_on_failure("webview2::events", place, put);
    return put;
  });
}

}  // namespace

Microsoft::WRL::ComPtr<ICoreWebView2ServerCertificateErrorDetectedEventHandler>
certificate_error_refusal(host::WebViewEventSink& events) {
  host::WebViewEventSink* sink = &events;
  return refusal<ICoreWebView2ServerCertificateErrorDetectedEventHandler,
                 ICoreWebView2ServerCertificateErrorDetectedEventArgs>(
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

Microsoft::WRL::ComPtr<ICoreWebView2LaunchingExternalUriSchemeEventHandler>
external_launch_refusal() {
  return refusal<ICoreWebView2LaunchingExternalUriSchemeEventHandler,
                 ICoreWebView2LaunchingExternalUriSchemeEventArgs>(
      "ICoreWebView2LaunchingExternalUriSchemeEventArgs::put_Cancel",
      [](ICoreWebView2LaunchingExternalUriSchemeEventArgs& args) { return args.put_Cancel(TRUE); });
}

}  // namespace larkomir::webview2::engine
