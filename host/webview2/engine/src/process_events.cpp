#include "process_events.h"

#include "failure.h"
#include "webview2/abi/com_callback.h"

namespace larkomir::webview2::engine {
namespace {

using Microsoft::WRL::ComPtr;

constexpr std::string_view log_target = "webview2::process_events";

// The subscription kept in `list`, or its failure handled as `call` is classed.
std::expected<void, host::Error> keep(std::vector<win32_support::Subscription>& list,
                                      std::expected<win32_support::Subscription, HRESULT> added,
                                      host::EngineCall call, std::string_view place) {
  if (!added) return check(log_target, call, place, added.error());
  list.push_back(std::move(*added));
  return {};
}

}  // namespace

std::expected<void, host::Error> ProcessEvents::subscribe(
    const ComPtr<ICoreWebView2>& web_view, const ComPtr<ICoreWebView2Environment>& environment,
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
  if (auto kept =
          keep(web_view_events_,
               win32_support::Subscription::add(web_view, &ICoreWebView2::add_ProcessFailed,
                                                &ICoreWebView2::remove_ProcessFailed, failed.Get()),
               host::EngineCall::process_failed, "ICoreWebView2::add_ProcessFailed");
      !kept) {
    return kept;
  }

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
  if (auto kept =
          keep(web_view_events_,
               win32_support::Subscription::add(web_view, &ICoreWebView2::add_NavigationCompleted,
                                                &ICoreWebView2::remove_NavigationCompleted,
                                                completed.Get()),
               host::EngineCall::navigation_completed, "ICoreWebView2::add_NavigationCompleted");
      !kept) {
    return kept;
  }

  ComPtr<ICoreWebView2Environment5> environment5;
  if (!environment || FAILED(environment.As(&environment5)) || !environment5) {
    return check(log_target, host::EngineCall::browser_process_exited,
                 "QueryInterface(ICoreWebView2Environment5)", E_NOINTERFACE);
  }
  auto exited = abi::make_callback<ICoreWebView2BrowserProcessExitedEventHandler>(
      [sink](ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) -> HRESULT {
        sink->browser_process_exited();
        return S_OK;
      });
  return keep(environment_events_,
              win32_support::Subscription::add(
                  environment5, &ICoreWebView2Environment5::add_BrowserProcessExited,
                  &ICoreWebView2Environment5::remove_BrowserProcessExited, exited.Get()),
              host::EngineCall::browser_process_exited,
              "ICoreWebView2Environment5::add_BrowserProcessExited");
}

void ProcessEvents::unsubscribe_web_view() noexcept {
  web_view_events_.clear();
}

void ProcessEvents::reset() noexcept {
  unsubscribe_web_view();
  environment_events_.clear();
}

}  // namespace larkomir::webview2::engine
