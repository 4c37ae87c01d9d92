#include "process_events.h"

#include "failure.h"
#include "webview2/abi/com_callback.h"

namespace larkomir::webview2::engine {
namespace {

using host::EngineCall;

constexpr std::string_view log_target = "webview2::process_events";

struct Context {
  host::WebViewEventSink* sink;
  host::AllowedNavigation* allowed;
};

// One handler per row of host/engine_events.def handled by process_events. Each only reports to
// the sink.

HandlerFor<EngineCall::process_failed> handler(EventRow<EngineCall::process_failed>,
                                               const Context& context) {
  return abi::make_callback<ICoreWebView2ProcessFailedEventHandler>(
      [sink = context.sink](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) -> HRESULT {
        if (args == nullptr) return E_INVALIDARG;
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
        sink->process_failed(static_cast<std::int32_t>(kind));
        return S_OK;
      });
}

HandlerFor<EngineCall::navigation_completed> handler(EventRow<EngineCall::navigation_completed>,
                                                     const Context& context) {
  return abi::make_callback<ICoreWebView2NavigationCompletedEventHandler>(
      [sink = context.sink, allowed = context.allowed](
          ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) -> HRESULT {
        if (args == nullptr) return E_INVALIDARG;
        UINT64 id = 0;
        if (FAILED(args->get_NavigationId(&id)) || !allowed->completes(id)) return S_OK;
        BOOL success = FALSE;
        if (FAILED(args->get_IsSuccess(&success))) success = FALSE;
        sink->navigation_completed(success != FALSE);
        return S_OK;
      });
}

HandlerFor<EngineCall::browser_process_exited> handler(EventRow<EngineCall::browser_process_exited>,
                                                       const Context& context) {
  return abi::make_callback<ICoreWebView2BrowserProcessExitedEventHandler>(
      [sink = context.sink](ICoreWebView2Environment*,
                            ICoreWebView2BrowserProcessExitedEventArgs*) -> HRESULT {
        sink->browser_process_exited();
        return S_OK;
      });
}

}  // namespace

std::expected<void, host::Error> ProcessEvents::subscribe(const EventSources& sources,
                                                          host::WebViewEventSink& events,
                                                          host::AllowedNavigation& allowed) {
  const Context context{&events, &allowed};
  return for_each_event<HandledBy::process_events>([&]<EngineCall call>()
                                                       -> std::expected<void, host::Error> {
    auto added = subscribe_event<call>(sources, handler(EventRow<call>{}, context), log_target);
    if (!added) return std::unexpected(std::move(added.error()));
    (environment_event<call> ? environment_events_ : web_view_events_).push_back(std::move(*added));
    return {};
  });
}

void ProcessEvents::unsubscribe_web_view() noexcept {
  web_view_events_.clear();
}

void ProcessEvents::reset() noexcept {
  unsubscribe_web_view();
  environment_events_.clear();
}

}  // namespace larkomir::webview2::engine
