#include "process_events.h"

#include "failure.h"
#include "webview2/abi/com_callback.h"

namespace larkomir::webview2::engine {
namespace {

using Microsoft::WRL::ComPtr;

constexpr std::string_view log_target = "webview2::process_events";

void keep(win32_support::Subscription& slot,
          std::expected<win32_support::Subscription, HRESULT> added, std::string_view place) {
  if (!added) {
    warn_on_failure(log_target, place, added.error());
    return;
  }
  slot = std::move(*added);
}

}  // namespace

void ProcessEvents::subscribe(const ComPtr<ICoreWebView2>& web_view,
                              const ComPtr<ICoreWebView2Environment>& environment,
                              host::WebViewEventSink& events, host::AllowedNavigation& allowed) {
  host::WebViewEventSink* sink = &events;
  auto failed = abi::make_callback<ICoreWebView2ProcessFailedEventHandler>(
      [sink](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) -> HRESULT {
        if (args == nullptr) return E_INVALIDARG;
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
        sink->process_failed(static_cast<std::int32_t>(kind));
        return S_OK;
      });
  keep(process_failed_,
       win32_support::Subscription::add(web_view, &ICoreWebView2::add_ProcessFailed,
                                        &ICoreWebView2::remove_ProcessFailed, failed.Get()),
       "ICoreWebView2::add_ProcessFailed");

  auto completed = abi::make_callback<ICoreWebView2NavigationCompletedEventHandler>(
      [sink, allowed = &allowed](ICoreWebView2*,
                                 ICoreWebView2NavigationCompletedEventArgs* args) -> HRESULT {
        if (args == nullptr) return E_INVALIDARG;
        UINT64 id = 0;
        if (FAILED(args->get_NavigationId(&id)) || !allowed->completes(id)) return S_OK;
        BOOL success = FALSE;
        if (FAILED(args->get_IsSuccess(&success))) success = FALSE;
        sink->navigation_completed(success != FALSE);
        return S_OK;
      });
  keep(
      navigation_completed_,
      win32_support::Subscription::add(web_view, &ICoreWebView2::add_NavigationCompleted,
                                       &ICoreWebView2::remove_NavigationCompleted, completed.Get()),
      "ICoreWebView2::add_NavigationCompleted");

  ComPtr<ICoreWebView2Environment5> environment5;
  if (!environment || FAILED(environment.As(&environment5)) || !environment5) {
    warn_on_failure(log_target, "QueryInterface(ICoreWebView2Environment5)", E_NOINTERFACE);
    return;
  }
  auto exited = abi::make_callback<ICoreWebView2BrowserProcessExitedEventHandler>(
      [sink](ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) -> HRESULT {
        sink->browser_process_exited();
        return S_OK;
      });
  keep(browser_process_exited_,
       win32_support::Subscription::add(
           environment5, &ICoreWebView2Environment5::add_BrowserProcessExited,
           &ICoreWebView2Environment5::remove_BrowserProcessExited, exited.Get()),
       "ICoreWebView2Environment5::add_BrowserProcessExited");
}

void ProcessEvents::unsubscribe_web_view() noexcept {
  process_failed_.reset();
  navigation_completed_.reset();
}

void ProcessEvents::reset() noexcept {
  unsubscribe_web_view();
  browser_process_exited_.reset();
}

}  // namespace larkomir::webview2::engine
