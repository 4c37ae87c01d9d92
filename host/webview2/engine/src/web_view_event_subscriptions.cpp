#include "web_view_event_subscriptions.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "failure.h"
#include "host/bridge.h"
#include "host/engine_calls.h"
#include "new_window_request.h"
#include "refused_events.h"
#include "webview2/abi/com_callback.h"
#include "win32_support/owners.h"
#include "win32_support/wide_text.h"

// Every handler below runs on the main thread, from the message loop, and must not let an
// exception out: each body is wrapped and falls back to the refusing answer. The engine may raise
// the next event of the same web view from inside a call we make on it (put_Cancel, Complete,
// PostWebMessageAsJson), so no handler keeps state across such a call.

namespace larkomir::webview2::engine {
namespace {

using host::EngineCall;
using Microsoft::WRL::ComPtr;

constexpr std::string_view log_target = "webview2::events";

void warn(std::string_view place, HRESULT result) noexcept {
  warn_on_failure(log_target, place, result);
}

std::int32_t to_int32(UINT32 value) noexcept {
  return static_cast<std::int32_t>(std::min<UINT32>(value, INT32_MAX));
}

// What the engine holds on behalf of a new window's requester: released together, when the host
// core drops the features.
struct Opener {
  ComPtr<ICoreWebView2> web_view;
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2WindowFeatures> features;
};

host::WindowFeatures read_features(ComPtr<ICoreWebView2WindowFeatures> features,
                                   ComPtr<ICoreWebView2> web_view,
                                   ComPtr<ICoreWebView2Environment> environment) {
  host::WindowFeatures read;
  if (features) {
    BOOL has = FALSE;
    UINT32 first = 0;
    UINT32 second = 0;
    if (SUCCEEDED(features->get_HasPosition(&has)) && has != FALSE &&
        SUCCEEDED(features->get_Left(&first)) && SUCCEEDED(features->get_Top(&second))) {
      read.position = host::PhysicalPoint{to_int32(first), to_int32(second)};
    }
    has = FALSE;
    if (SUCCEEDED(features->get_HasSize(&has)) && has != FALSE &&
        SUCCEEDED(features->get_Width(&first)) && SUCCEEDED(features->get_Height(&second))) {
      read.size = host::PhysicalSize{to_int32(first), to_int32(second)};
    }
  }
  read.opener = std::make_shared<const Opener>(
      Opener{std::move(web_view), std::move(environment), std::move(features)});
  return read;
}

// NavigationStarting: the top-level document is about to move (redirects included).
HRESULT on_navigation_starting(host::WebViewEventSink& events, host::AllowedNavigation& allowed,
                               ICoreWebView2NavigationStartingEventArgs* args) {
  if (args == nullptr) return E_INVALIDARG;
  try {
    win32_support::CoTaskString uri;
    if (const HRESULT read = args->get_Uri(uri.put()); FAILED(read)) {
      // An address we cannot read cannot be checked: the navigation does not start.
      warn("ICoreWebView2NavigationStartingEventArgs::get_Uri", read);
      return args->put_Cancel(TRUE);
    }
    if (events.navigation_starting(uri.utf8())) return args->put_Cancel(TRUE);
    UINT64 id = 0;
    allowed.started(SUCCEEDED(args->get_NavigationId(&id)) ? std::optional<std::uint64_t>{id}
                                                           : std::nullopt);
    return S_OK;
  } catch (...) {
    return args->put_Cancel(TRUE);
  }
}

// NewWindowRequested: the decision is the host core's, taken later on the event loop; the
// deferral keeps the request pending until then.
HRESULT on_new_window_requested(host::WebViewEventSink& events,
                                const ComPtr<ICoreWebView2Environment>& environment,
                                ICoreWebView2* sender,
                                ICoreWebView2NewWindowRequestedEventArgs* raw_args) {
  if (raw_args == nullptr) return E_INVALIDARG;
  const ComPtr<ICoreWebView2NewWindowRequestedEventArgs> args{raw_args};
  try {
    win32_support::CoTaskString uri;
    if (const HRESULT read = args->get_Uri(uri.put()); FAILED(read)) {
      warn("ICoreWebView2NewWindowRequestedEventArgs::get_Uri", read);
      return args->put_Handled(TRUE);  // refused: no new web view, nothing opens
    }
    ComPtr<ICoreWebView2WindowFeatures> features;
    warn("ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures",
         args->get_WindowFeatures(&features));
    ComPtr<ICoreWebView2Deferral> deferral;
    if (const HRESULT taken = args->GetDeferral(&deferral); FAILED(taken) || !deferral) {
      warn("ICoreWebView2NewWindowRequestedEventArgs::GetDeferral",
           FAILED(taken) ? taken : E_POINTER);
      return args->put_Handled(TRUE);
    }
    auto request = std::make_unique<PendingNewWindowRequest>(args, std::move(deferral));
    events.new_window_requested(uri.utf8(), read_features(std::move(features), sender, environment),
                                std::move(request));
    return S_OK;
  } catch (...) {
    // A request already handed over is refused by its own destructor; this covers the rest.
    return args->put_Handled(TRUE);
  }
}

// DownloadStarting: the file is saved where the host core says, without the engine's download UI.
// The engine's path is only replaced when the core names another: read and converted, a path with
// an unpaired surrogate would come back changed.
HRESULT on_download_starting(host::WebViewEventSink& events,
                             ICoreWebView2DownloadStartingEventArgs* args) {
  if (args == nullptr) return E_INVALIDARG;
  try {
    win32_support::CoTaskString uri;
    ComPtr<ICoreWebView2DownloadOperation> download;
    if (const HRESULT read = args->get_DownloadOperation(&download); SUCCEEDED(read) && download) {
      warn("ICoreWebView2DownloadOperation::get_Uri", download->get_Uri(uri.put()));
    } else {
      warn("ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation",
           FAILED(read) ? read : E_POINTER);
    }
    std::optional<std::string> proposed_path;
    win32_support::CoTaskString proposed;
    if (const HRESULT read = args->get_ResultFilePath(proposed.put()); SUCCEEDED(read)) {
      proposed_path = proposed.utf8();
    } else {
      warn("ICoreWebView2DownloadStartingEventArgs::get_ResultFilePath", read);
    }
    const auto decision = events.download_starting(uri.utf8(), std::move(proposed_path));
    if (decision.cancel) {
      warn("ICoreWebView2DownloadStartingEventArgs::put_Cancel", args->put_Cancel(TRUE));
    } else if (decision.result_file_path) {
      warn("ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath",
           args->put_ResultFilePath(win32_support::to_wide(*decision.result_file_path).c_str()));
    }
    warn("ICoreWebView2DownloadStartingEventArgs::put_Handled",
         args->put_Handled(decision.handled ? TRUE : FALSE));
    return S_OK;
  } catch (...) {
    // Out of memory before the decision: the engine keeps its path, and its download UI stays
    // hidden all the same.
    return args->put_Handled(TRUE);
  }
}

// WebMessageReceived: a request of the page-to-host bridge. Only text messages are the bridge's;
// anything else (chrome.webview.postMessage with an object) is not answered. The answer is a JSON
// text and goes back as JSON, so the page's message event carries it as an object.
HRESULT on_web_message_received(host::WebViewEventSink& events, ICoreWebView2* sender,
                                ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (args == nullptr || sender == nullptr) return E_INVALIDARG;
  try {
    win32_support::CoTaskString message;
    if (FAILED(args->TryGetWebMessageAsString(message.put()))) return S_OK;
    // Measured before any conversion, reading no further than the limit.
    if (message.get() != nullptr && host::bridge_message_too_long_in_utf16(wcsnlen(
                                        message.get(), host::max_bridge_message_bytes + 1))) {
      return S_OK;
    }
    win32_support::CoTaskString source;
    warn("ICoreWebView2WebMessageReceivedEventArgs::get_Source", args->get_Source(source.put()));
    const auto answer = events.web_message_received(message.utf8(), source.utf8());
    if (!answer) return S_OK;
    warn("ICoreWebView2::PostWebMessageAsJson",
         sender->PostWebMessageAsJson(win32_support::to_wide(*answer).c_str()));
    return S_OK;
  } catch (...) {
    return S_OK;
  }
}

// AcceleratorKeyPressed: the engine waits for this handler (in windowed hosting it is raised
// synchronously, and cross-process COM calls fail inside it), so it only reads the key, asks the
// sink and marks the key handled; what the key asks for runs later. A key that cannot be read is
// left to the engine.
HRESULT on_accelerator_key_pressed(host::WebViewEventSink& events,
                                   ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
  if (args == nullptr) return E_INVALIDARG;
  try {
    COREWEBVIEW2_KEY_EVENT_KIND kind{};
    UINT virtual_key = 0;
    COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
    if (const HRESULT read = args->get_KeyEventKind(&kind); FAILED(read)) {
      warn("ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventKind", read);
      return S_OK;
    }
    if (const HRESULT read = args->get_VirtualKey(&virtual_key); FAILED(read)) {
      warn("ICoreWebView2AcceleratorKeyPressedEventArgs::get_VirtualKey", read);
      return S_OK;
    }
    if (const HRESULT read = args->get_PhysicalKeyStatus(&status); FAILED(read)) {
      warn("ICoreWebView2AcceleratorKeyPressedEventArgs::get_PhysicalKeyStatus", read);
      return S_OK;
    }
    const bool handled =
        events.accelerator_key_pressed({.kind = static_cast<std::int32_t>(kind),
                                        .virtual_key = static_cast<std::uint32_t>(virtual_key),
                                        .menu_key_down = status.IsMenuKeyDown != FALSE,
                                        .was_key_down = status.WasKeyDown != FALSE});
    if (handled) {
      warn("ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled", args->put_Handled(TRUE));
    }
    return S_OK;
  } catch (...) {
    return S_OK;
  }
}

// The web view's address as it is now (get_Source); empty when it cannot be read, which the core
// takes as no address.
std::string current_source(ICoreWebView2& web_view) {
  win32_support::CoTaskString source;
  if (const HRESULT read = web_view.get_Source(source.put()); FAILED(read)) {
    warn("ICoreWebView2::get_Source", read);
    return {};
  }
  return source.utf8();
}

// SourceChanged: a new document, or the shown one moved within itself (a fragment, pushState).
HRESULT on_source_changed(host::WebViewEventSink& events, ICoreWebView2* sender,
                          ICoreWebView2SourceChangedEventArgs* args) {
  if (args == nullptr || sender == nullptr) return E_INVALIDARG;
  try {
    BOOL new_document = TRUE;
    if (const HRESULT read = args->get_IsNewDocument(&new_document); FAILED(read)) {
      // Taken as a new document, which moves nothing until its navigation completes.
      warn("ICoreWebView2SourceChangedEventArgs::get_IsNewDocument", read);
      new_document = TRUE;
    }
    events.source_changed(new_document != FALSE ? std::string{} : current_source(*sender),
                          new_document != FALSE);
  } catch (...) {
  }
  return S_OK;
}

// HistoryChanged: the session history changed (pushState, back and forward, a new document).
HRESULT on_history_changed(host::WebViewEventSink& events, ICoreWebView2* sender) {
  if (sender == nullptr) return E_INVALIDARG;
  try {
    events.history_changed(current_source(*sender));
  } catch (...) {
  }
  return S_OK;
}

// What the handlers need: the sink, the navigation NavigationStarting last let start, and the
// environment handed out as a new window's opener.
struct Context {
  host::WebViewEventSink* sink;
  host::AllowedNavigation* allowed;
  ComPtr<ICoreWebView2Environment> environment;
};

// One handler per row of host/engine_events.def handled by web_view_events.

HandlerFor<EngineCall::navigation_starting> handler(EventRow<EngineCall::navigation_starting>,
                                                    const Context& context) {
  return abi::make_callback<ICoreWebView2NavigationStartingEventHandler>(
      [sink = context.sink, allowed = context.allowed](
          ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
        return on_navigation_starting(*sink, *allowed, args);
      });
}

HandlerFor<EngineCall::new_window_requested> handler(EventRow<EngineCall::new_window_requested>,
                                                     const Context& context) {
  return abi::make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
      [sink = context.sink, environment = context.environment](
          ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        return on_new_window_requested(*sink, environment, sender, args);
      });
}

HandlerFor<EngineCall::web_message_received> handler(EventRow<EngineCall::web_message_received>,
                                                     const Context& context) {
  return abi::make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
      [sink = context.sink](ICoreWebView2* sender,
                            ICoreWebView2WebMessageReceivedEventArgs* args) -> HRESULT {
        return on_web_message_received(*sink, sender, args);
      });
}

HandlerFor<EngineCall::window_close_requested> handler(EventRow<EngineCall::window_close_requested>,
                                                       const Context& context) {
  return abi::make_callback<ICoreWebView2WindowCloseRequestedEventHandler>(
      [sink = context.sink](ICoreWebView2*, IUnknown*) -> HRESULT {
        try {
          sink->close_requested();
        } catch (...) {
        }
        return S_OK;
      });
}

HandlerFor<EngineCall::source_changed> handler(EventRow<EngineCall::source_changed>,
                                               const Context& context) {
  return abi::make_callback<ICoreWebView2SourceChangedEventHandler>(
      [sink = context.sink](ICoreWebView2* sender,
                            ICoreWebView2SourceChangedEventArgs* args) -> HRESULT {
        return on_source_changed(*sink, sender, args);
      });
}

HandlerFor<EngineCall::history_changed> handler(EventRow<EngineCall::history_changed>,
                                                const Context& context) {
  return abi::make_callback<ICoreWebView2HistoryChangedEventHandler>(
      [sink = context.sink](ICoreWebView2* sender, IUnknown*) -> HRESULT {
        return on_history_changed(*sink, sender);
      });
}

HandlerFor<EngineCall::download_starting> handler(EventRow<EngineCall::download_starting>,
                                                  const Context& context) {
  return abi::make_callback<ICoreWebView2DownloadStartingEventHandler>(
      [sink = context.sink](ICoreWebView2*,
                            ICoreWebView2DownloadStartingEventArgs* args) -> HRESULT {
        return on_download_starting(*sink, args);
      });
}

HandlerFor<EngineCall::server_certificate_error_detected> handler(
    EventRow<EngineCall::server_certificate_error_detected>, const Context& context) {
  return certificate_error_refusal(*context.sink);
}

HandlerFor<EngineCall::launching_external_uri_scheme> handler(
    EventRow<EngineCall::launching_external_uri_scheme>, const Context&) {
  return external_launch_refusal();
}

HandlerFor<EngineCall::accelerator_key_pressed> handler(
    EventRow<EngineCall::accelerator_key_pressed>, const Context& context) {
  return abi::make_callback<ICoreWebView2AcceleratorKeyPressedEventHandler>(
      [sink = context.sink](ICoreWebView2Controller*,
                            ICoreWebView2AcceleratorKeyPressedEventArgs* args) -> HRESULT {
        return on_accelerator_key_pressed(*sink, args);
      });
}

}  // namespace

std::expected<void, host::Error> WebViewEventSubscriptions::subscribe(
    const EventSources& sources, host::WebViewEventSink& events) {
  const Context context{&events, &allowed_navigation_, sources.environment};
  return for_each_event<HandledBy::web_view_events>(
      [&]<EngineCall call>() -> std::expected<void, host::Error> {
        auto added = subscribe_event<call>(sources, handler(EventRow<call>{}, context), log_target);
        if (!added) return std::unexpected(std::move(added.error()));
        subscriptions_.push_back(std::move(*added));
        return {};
      });
}

void WebViewEventSubscriptions::unsubscribe() noexcept {
  subscriptions_.clear();
}

}  // namespace larkomir::webview2::engine
