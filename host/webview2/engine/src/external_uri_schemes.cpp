#include "external_uri_schemes.h"

#include "failure.h"
#include "webview2/abi/com_callback.h"

namespace larkomir::webview2::engine {

std::expected<win32_support::Subscription, HRESULT> cancel_external_uri_schemes(
    const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view) {
  Microsoft::WRL::ComPtr<ICoreWebView2_18> web_view_18;
  if (!web_view || FAILED(web_view.As(&web_view_18)) || !web_view_18)
    return win32_support::Subscription{};
  auto handler = abi::make_callback<ICoreWebView2LaunchingExternalUriSchemeEventHandler>(
      [](ICoreWebView2*, ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) -> HRESULT {
        if (args == nullptr) return E_INVALIDARG;
        const HRESULT put = args->put_Cancel(TRUE);
        warn_on_failure("webview2::events",
                        "ICoreWebView2LaunchingExternalUriSchemeEventArgs::put_Cancel", put);
        return put;
      });
  return win32_support::Subscription::add(
      web_view_18, &ICoreWebView2_18::add_LaunchingExternalUriScheme,
      &ICoreWebView2_18::remove_LaunchingExternalUriScheme, handler.Get());
}

}  // namespace larkomir::webview2::engine
