/*
 * Raises a web view's events to the host's handlers from two sources: a test script and an
 * attached browser engine. A call such as Navigate is logged, passed to the engine if there is
 * one, and then after() queues the events the script ties to it; raise_in_turn() plays them one at
 * a time from the message loop through raise(). The engine calls navigation_starting() and its
 * siblings directly, and both routes share helpers such as start_navigation(). They also share the
 * current address, the navigation numbers and the closed state, which stops further scripted and
 * engine events.
 */
#include "web_view.h"

#include <cwchar>
#include <map>
#include <utility>

#include "call_log.h"
#include "closed_state.h"
#include "describe.h"
#include "download_starting_args.h"
#include "launching_external_uri_scheme_args.h"
#include "message_loop.h"
#include "navigation_starting_args.h"
#include "new_window_requested_args.h"
#include "page_drag.h"
#include "page_window.h"
#include "process_event_args.h"
#include "server_certificate_error_args.h"
#include "source_changed_args.h"
#include "user_data_folder.h"
#include "web_message_received_args.h"

namespace larkomir::webview2::runtime_double {
namespace {

using Microsoft::WRL::ComPtr;

// COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED: a navigation the host cancelled.
constexpr int operation_canceled = 14;

// The events the web view raises.
namespace event {
constexpr RaisedEvent<ICoreWebView2NavigationStartingEventHandler> navigation_starting{
    "ICoreWebView2::add_NavigationStarting"};
constexpr RaisedEvent<ICoreWebView2NavigationCompletedEventHandler> navigation_completed{
    "ICoreWebView2::add_NavigationCompleted"};
constexpr RaisedEvent<ICoreWebView2SourceChangedEventHandler> source_changed{
    "ICoreWebView2::add_SourceChanged"};
constexpr RaisedEvent<ICoreWebView2HistoryChangedEventHandler> history_changed{
    "ICoreWebView2::add_HistoryChanged"};
constexpr RaisedEvent<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested{
    "ICoreWebView2::add_NewWindowRequested"};
constexpr RaisedEvent<ICoreWebView2WindowCloseRequestedEventHandler> window_close_requested{
    "ICoreWebView2::add_WindowCloseRequested"};
constexpr RaisedEvent<ICoreWebView2WebMessageReceivedEventHandler> web_message_received{
    "ICoreWebView2::add_WebMessageReceived"};
constexpr RaisedEvent<ICoreWebView2ProcessFailedEventHandler> process_failed{
    "ICoreWebView2::add_ProcessFailed"};
constexpr RaisedEvent<ICoreWebView2DownloadStartingEventHandler> download_starting{
    "ICoreWebView2_4::add_DownloadStarting"};
constexpr RaisedEvent<ICoreWebView2ServerCertificateErrorDetectedEventHandler>
    server_certificate_error_detected{"ICoreWebView2_14::add_ServerCertificateErrorDetected"};
constexpr RaisedEvent<ICoreWebView2LaunchingExternalUriSchemeEventHandler>
    launching_external_uri_scheme{"ICoreWebView2_18::add_LaunchingExternalUriScheme"};
}  // namespace event

// The list behind raised_events(); an event constant added above needs its entry here too.
constexpr const char* raised[] = {event::navigation_starting.add_method,
                                  event::navigation_completed.add_method,
                                  event::source_changed.add_method,
                                  event::history_changed.add_method,
                                  event::new_window_requested.add_method,
                                  event::window_close_requested.add_method,
                                  event::web_message_received.add_method,
                                  event::process_failed.add_method,
                                  event::download_starting.add_method,
                                  event::server_certificate_error_detected.add_method,
                                  event::launching_external_uri_scheme.add_method};

// How often each method was called in this process, across objects.
int& call_count(const std::string& call) {
  // A missing entry starts at 0, so the first increment in after() yields occurrence 1. The map
  // lives as long as the process, so a second web view continues the count of the first.
  static std::map<std::string, int> counts;
  return counts[call];
}

}  // namespace

std::span<const char* const> WebView::raised_events() const {
  return raised;
}

HRESULT WebView::admit(const char* method) {
  // The base's refusal comes first, so a call it rejects gets that error even when the web view is
  // closed as well.
  if (const HRESULT refused = DoubleObject::admit(method); FAILED(refused)) return refused;
  if (closed()) return refused_when_closed(method);
  return S_OK;
}

bool WebView::closed() const {
  // A destroyed parent window closes the web view even if close() was not called; without a parent
  // the flag alone decides.
  return closed_ || (parent_ != nullptr && IsWindow(parent_) == FALSE);
}

HRESULT STDMETHODCALLTYPE WebView::QueryInterface(REFIID iid, void** object) {
  static const IID versions[] = {
      __uuidof(ICoreWebView2),    __uuidof(ICoreWebView2_2),  __uuidof(ICoreWebView2_3),
      __uuidof(ICoreWebView2_4),  __uuidof(ICoreWebView2_5),  __uuidof(ICoreWebView2_6),
      __uuidof(ICoreWebView2_7),  __uuidof(ICoreWebView2_8),  __uuidof(ICoreWebView2_9),
      __uuidof(ICoreWebView2_10), __uuidof(ICoreWebView2_11), __uuidof(ICoreWebView2_12),
      __uuidof(ICoreWebView2_13), __uuidof(ICoreWebView2_14), __uuidof(ICoreWebView2_15),
      __uuidof(ICoreWebView2_16), __uuidof(ICoreWebView2_17), __uuidof(ICoreWebView2_18)};
  // The script sets how new the runtime appears. With 4 offered, ICoreWebView2 to ICoreWebView2_4
  // (indexes 0 to 3) are answered, while ICoreWebView2_5 at index 4 leaves the loop and ends in
  // E_NOINTERFACE, as on an older runtime.
  const int offered = script().web_view_version;
  for (int version = 0; version < 18; ++version) {
    if (iid == versions[version]) {
      if (version >= offered) break;
      return answer(iid, object, {iid});
    }
  }
  if (iid == IID_IUnknown) return answer(iid, object, {});
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE WebView::get_Settings(ICoreWebView2Settings** settings) {
  log_call("ICoreWebView2::get_Settings");
  if (settings == nullptr) return E_POINTER;
  return settings_->QueryInterface(IID_PPV_ARGS(settings));
}

HRESULT STDMETHODCALLTYPE WebView::Navigate(LPCWSTR uri) {
  log_call("ICoreWebView2::Navigate " + utf8(uri));
  // Without an engine the call is still logged and succeeds; what follows then comes from the
  // script alone.
  if (engine_ && uri != nullptr) engine_->navigate(uri);
  after("ICoreWebView2::Navigate");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WebView::get_BrowserProcessId(UINT32* id) {
  log_call("ICoreWebView2::get_BrowserProcessId");
  if (id == nullptr) return E_POINTER;
  *id = 4242;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WebView::Reload() {
  log_call("ICoreWebView2::Reload");
  if (engine_) engine_->reload();
  after("ICoreWebView2::Reload");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WebView::get_Source(LPWSTR* uri) {
  log_call("ICoreWebView2::get_Source");
  if (uri == nullptr) return E_POINTER;
  *uri = co_task_copy(source_);
  return S_OK;
}

void WebView::raise_source_changed(const std::wstring& uri, bool new_document) {
  // Stored before the handlers run, so one that calls get_Source sees the new address.
  source_ = uri;
  auto args = make_guarded<SourceChangedArgs>(new_document);
  for (const auto& handler : handlers(event::source_changed)) {
    handler->Invoke(this, args.Get());
  }
  log_call(std::string{"SourceChanged new document "} + (new_document ? "1" : "0") + " handled");
}

void WebView::raise_history_changed(const std::wstring& uri) {
  // The address is updated here as well, so get_Source agrees with the history entry while the
  // handlers run.
  source_ = uri;
  for (const auto& handler : handlers(event::history_changed)) {
    handler->Invoke(this, nullptr);  // HistoryChanged has no arguments
  }
  log_call("HistoryChanged handled");
}

void WebView::on_browser_crash(std::function<void()> close_controller,
                               std::function<void()> browser_exited) {
  // Both callbacks may be empty; the BrowserCrash event tests each before calling it.
  close_controller_ = std::move(close_controller);
  browser_exited_ = std::move(browser_exited);
}

void WebView::close() {
  // Events already queued look at closed() when their turn comes, so setting the flag is enough to
  // stop them.
  closed_ = true;
  drop_engine();
}

HRESULT STDMETHODCALLTYPE WebView::PostWebMessageAsJson(LPCWSTR json) {
  log_call("ICoreWebView2::PostWebMessageAsJson " + utf8(json));
  // No limit is documented; the script may impose one, either reading of what happens over it.
  const std::size_t bytes = json == nullptr ? 0 : std::wcslen(json) * sizeof(wchar_t);
  // A limit of 0 means none. The size is counted in bytes of UTF-16, so 5 characters are 10 bytes
  // and still pass a limit of 10.
  if (script().web_message_limit > 0 && bytes > script().web_message_limit) {
    // This reading returns before after(), so a refused message triggers no scripted events. A
    // dropped one goes on to after() and reports success to the host.
    if (script().web_message_over_limit_fails) {
      log_call("ICoreWebView2::PostWebMessageAsJson over the limit -> E_INVALIDARG");
      return E_INVALIDARG;
    }
    log_call("ICoreWebView2::PostWebMessageAsJson over the limit: dropped");
  } else if (engine_ && json != nullptr) {
    engine_->post_message(json, false);
  }
  after("ICoreWebView2::PostWebMessageAsJson");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WebView::PostWebMessageAsString(LPCWSTR text) {
  log_call("ICoreWebView2::PostWebMessageAsString " + utf8(text));
  if (engine_ && text != nullptr) engine_->post_message(text, true);
  after("ICoreWebView2::PostWebMessageAsString");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE
WebView::ExecuteScript(LPCWSTR javascript, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  log_call("ICoreWebView2::ExecuteScript " + utf8(javascript));
  if (engine_ && handler != nullptr && javascript != nullptr) {
    // The page runs it; a hung page answers once it runs again.
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> keep{handler};
    // The captured reference keeps the handler alive until the page answers, which may be long
    // after this call has returned.
    engine_->execute_script(javascript, [keep](const std::wstring& result) {
      log_call("ICoreWebView2::ExecuteScript completes");
      keep->Invoke(S_OK, result.c_str());
    });
  } else if (handler != nullptr) {
    // Here the double answers in the page's place. While the page counts as hung the handler stays
    // in the list until a PageResponds event releases it.
    scripts_waiting_.emplace_back(handler);
    if (!hung_) complete_scripts_later();
  }
  after("ICoreWebView2::ExecuteScript");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR javascript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  log_call("ICoreWebView2::AddScriptToExecuteOnDocumentCreated " + utf8(javascript));
  if (engine_ && javascript != nullptr) engine_->add_script(javascript);
  if (handler != nullptr) {
    ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> keep{handler};
    // Identifiers are the decimal texts 1, 2, 3 and so on for this web view. The completion is
    // posted, so the host hears of it after this call has returned.
    const auto id = std::to_wstring(++scripts_);
    post_to_message_loop([keep, id] { keep->Invoke(S_OK, id.c_str()); });
  }
  return S_OK;
}

// Finds the events the script attaches to this call, drops those meant for another occurrence,
// unrolls the repeats and posts the result as one chain. Posting lets the host's call return
// before the first event arrives.
void WebView::after(const std::string& call) {
  // Counted even when the script has nothing for this call.
  const int occurrence = ++call_count(call);
  const auto found = script().events_after.find(call);
  if (found == script().events_after.end()) return;
  // The chain points into the script's own events, so these must stay in place until the chain has
  // been played.
  auto chain = std::make_shared<std::vector<const ScriptedEvent*>>();
  std::size_t round_start = 0;  // where the part that a "repeat" repeats begins
  for (const auto& event : found->second) {
    // Occurrence 0 matches each call; 3 matches the third alone. A repeat line is filtered in the
    // same way.
    if (event.occurrence != 0 && event.occurrence != occurrence) continue;
    if (event.event != "repeat") {
      chain->push_back(&event);
      continue;
    }
    // "repeat <N>": the events since the chain's start (or the last repeat) N times in all.
    const std::size_t round_end = chain->size();
    // The first round is already in the chain, so the loop adds rounds minus one: A, B, repeat 3
    // gives A B A B A B. No argument, 0 or 1 adds nothing.
    const unsigned long rounds = event.arguments.empty() ? 1 : std::stoul(event.arguments[0]);
    for (unsigned long round = 1; round < rounds; ++round) {
      for (std::size_t index = round_start; index < round_end; ++index) {
        chain->push_back((*chain)[index]);
      }
    }
    // A later repeat covers just what follows this one: C, repeat 2 after the six entries above
    // starts at index 6 and adds one more C.
    round_start = chain->size();
  }
  if (chain->empty()) return;
  // The reference keeps the web view alive until the posted task has run, even if the host
  // releases it first.
  ComPtr<WebView> self{this};
  post_to_message_loop([self, chain] { self->raise_in_turn(chain, 0); });
}

// Answers the waiting scripts with null, the JSON for no result. If two calls post this before the
// loop runs, the first task answers both and the second finds the list empty.
void WebView::complete_scripts_later() {
  ComPtr<WebView> self{this};
  post_to_message_loop([self] {
    // The list is taken out first because a handler may call ExecuteScript again, which appends to
    // scripts_waiting_; changing the vector being walked would invalidate the loop. The new script
    // gets its own posted completion.
    auto waiting = std::move(self->scripts_waiting_);
    self->scripts_waiting_.clear();
    for (const auto& handler : waiting) {
      log_call("ICoreWebView2::ExecuteScript completes");
      handler->Invoke(S_OK, L"null");
    }
  });
}

// Plays one entry of the chain and schedules the rest as a new task, so the host can handle its
// own messages between two events. It ends when next reaches the chain's length.
void WebView::raise_in_turn(const std::shared_ptr<const std::vector<const ScriptedEvent*>>& chain,
                            std::size_t next) {
  if (next == chain->size()) return;
  const ScriptedEvent& event = *(*chain)[next];
  ComPtr<WebView> self{this};
  auto rest = [self, chain, next] { self->raise_in_turn(chain, next + 1); };
  const std::string argument = event.arguments.empty() ? "" : event.arguments.front();
  if (event.event == "delay") {
    log_call("delay " + argument);
    // The due time is fixed once, here, and the condition compares the clock with it; the UI
    // thread is not put to sleep.
    const ULONGLONG due = GetTickCount64() + std::stoull(argument);
    post_when_ready([due] { return GetTickCount64() >= due; }, std::move(rest));
    return;
  }
  if (event.event == "wait-for") {
    log_call("wait-for " + argument);
    // The condition holds as soon as the path exists, as a file or a directory, so a test can
    // release the chain from outside by creating it.
    post_when_ready(
        [file = wide(argument)] {
          return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
        },
        std::move(rest));
    return;
  }
  // Tested for each event rather than once per chain, because a handler of the event before may
  // have closed the web view. Delays and waits come ahead of this test and still run.
  if (closed()) {
    // Nothing reaches a closed web view, the rest of the chain included.
    log_call("script: " + event.event + " not raised: the web view is closed");
    return;
  }
  raise(event);
  // The next event is posted after the handlers have returned, so one event is not raised inside
  // another's handler by this chain.
  if (next + 1 < chain->size()) post_to_message_loop(std::move(rest));
}

// Raises NavigationStarting and returns whether the navigation may go on. On a cancel it also
// queues the failed NavigationCompleted, so a caller must not report that navigation again.
bool WebView::start_navigation(const std::wstring& uri, BOOL user_initiated,
                               std::optional<UINT64> redirect_of) {
  // A redirect keeps the number of the navigation it belongs to: if 5 is redirected, the second
  // NavigationStarting carries 5 again and the counter does not move.
  const UINT64 id = redirect_of ? *redirect_of : ++navigation_id_;
  auto args =
      make_guarded<NavigationStartingArgs>(uri, user_initiated, id, redirect_of ? TRUE : FALSE);
  for (const auto& handler : handlers(event::navigation_starting)) {
    handler->Invoke(this, args.Get());
  }
  log_call("NavigationStarting cancelled " + flag(args->cancelled()));
  if (!args->cancelled()) return true;
  // Queued, so the host sees the completion after its NavigationStarting handler has returned.
  complete_navigation_later(id, FALSE, operation_canceled);
  return false;
}

void WebView::complete_navigation_later(UINT64 id, BOOL success, int status) {
  ComPtr<WebView> self{this};
  post_to_message_loop([self, id, success, status] {
    // The web view can be closed between posting and running, so the test belongs here and not
    // before the post.
    if (self->closed()) return;
    log_call("raise NavigationCompleted");
    self->complete_navigation(id, success, status);
  });
}

// Raises the event at once and does not look at closed(); its callers do that first.
void WebView::complete_navigation(UINT64 id, BOOL success, int status) {
  log_call("NavigationCompleted id " + std::to_string(id) + " success " + flag(success) +
           " status " + std::to_string(status));
  auto args = make_guarded<NavigationCompletedArgs>(id, success, status);
  for (const auto& handler : handlers(event::navigation_completed)) {
    handler->Invoke(this, args.Get());
  }
  log_call("NavigationCompleted handled");
}

// Turns one script entry into the matching event. Delays, waits and repeats have been dealt with
// by after() and raise_in_turn(). The renderer_exited() and browser_exited() reports of the engine
// come through here too.
void WebView::raise(const ScriptedEvent& event) {
  const auto argument = [&](std::size_t index) {
    // A missing argument reads as empty text, so a script may leave out trailing ones.
    return index < event.arguments.size() ? wide(event.arguments[index]) : std::wstring{};
  };
  log_call("raise " + event.event);
  if (event.event == "NavigationStarting") {
    start_navigation(argument(0), argument(1) == L"1");
  } else if (event.event == "ContentNavigation") {
    // The page navigates itself to a data: or javascript: address. Whether NavigationStarting
    // fires is not documented: the script picks the reading. Not cancelled, the page is there.
    const std::wstring uri = argument(0);
    if (script().content_navigation_fires) {
      const bool navigated = start_navigation(uri, FALSE);
      log_call("ContentNavigation " + utf8(uri.c_str()) +
               " fires: " + (navigated ? "navigated" : "cancelled"));
      // Queued for success alone: on a cancel start_navigation() has already queued the completion
      // with operation_canceled.
      if (navigated) complete_navigation_later(navigation_id_, TRUE, 0);
    } else {
      // The silent reading still uses up a number, so its NavigationCompleted has an id of its own
      // for which the host saw no start.
      ++navigation_id_;
      log_call("ContentNavigation " + utf8(uri.c_str()) +
               " silent: navigated without NavigationStarting");
      complete_navigation_later(navigation_id_, TRUE, 0);
    }
  } else if (event.event == "WebMessageReceived") {
    auto args = make_guarded<WebMessageReceivedArgs>(
        argument(0), PostedMessage{.is_string = argument(1) != L"json", .text = argument(2)});
    for (const auto& handler : handlers(event::web_message_received)) {
      handler->Invoke(this, args.Get());
    }
    log_call("WebMessageReceived handled");
  } else if (event.event == "NewWindowRequested") {
    auto args = make_guarded<NewWindowRequestedArgs>(argument(0), argument(1) == L"1");
    for (const auto& handler : handlers(event::new_window_requested)) {
      handler->Invoke(this, args.Get());
    }
    // Told after the last handler has run, so the arguments can distinguish a decision made inside
    // the handlers from one still to come.
    args->handlers_returned();
    if (argument(2) == L"close") {
      // The user closes the window before the host has decided.
      log_call("the user closes the window");
      // The close message goes to the top-level window, as a user's click would. SendMessageW
      // returns after it has been handled, so the web view may be closed by the time the chain
      // continues.
      const HWND top = parent_ == nullptr ? nullptr : GetAncestor(parent_, GA_ROOT);
      if (top != nullptr) SendMessageW(top, WM_CLOSE, 0, 0);
    }
  } else if (event.event == "DownloadStarting") {
    auto args = make_guarded<DownloadStartingArgs>(argument(0), argument(1));
    for (const auto& handler : handlers(event::download_starting)) {
      handler->Invoke(this, args.Get());
    }
    args->handlers_returned();
  } else if (event.event == "ServerCertificateErrorDetected") {
    // With the scripted web error status (default UNKNOWN, 0).
    (void)raise_certificate_error(argument(0),
                                  event.arguments.size() > 1 ? std::stoi(event.arguments[1]) : 0);
  } else if (event.event == "LaunchingExternalUriScheme") {
    auto args = make_guarded<LaunchingExternalUriSchemeArgs>(argument(0), argument(1));
    for (const auto& handler : handlers(event::launching_external_uri_scheme)) {
      handler->Invoke(this, args.Get());
    }
    log_call("LaunchingExternalUriScheme cancelled " + flag(args->cancelled()));
  } else if (event.event == "ProcessFailed") {
    // A hung main frame runs no script until it answers again.
    if (!event.arguments.empty() && event.arguments[0] == "2") hung_ = true;
    // Any kind, including values newer than the program knows.
    auto args = make_guarded<ProcessFailedArgs>(std::stoi(event.arguments.at(0)));
    for (const auto& handler : handlers(event::process_failed)) {
      handler->Invoke(this, args.Get());
    }
    log_call("ProcessFailed handled");
  } else if (event.event == "NavigationCompleted") {
    // With the scripted web error status (default UNKNOWN, 0), for the scripted navigation id
    // (default the latest).
    const auto& arguments = event.arguments;
    // Naming an older id lets a script complete navigations out of order, for instance 1 after 2
    // has started.
    complete_navigation(arguments.size() > 2 ? std::stoull(arguments[2]) : navigation_id_,
                        argument(0) == L"1", arguments.size() > 1 ? std::stoi(arguments[1]) : 0);
  } else if (event.event == "BrowserCrash") {
    // The browser process ends: the web view and its controller are closed at once;
    // ProcessFailed and BrowserProcessExited follow, in either order.
    closed_ = true;
    // A copy, so that the callback can still be called whatever closing the controller does to the
    // member.
    const auto browser_exited = browser_exited_;
    if (close_controller_) close_controller_();
    const bool exited_first = argument(0) == L"exited-first";
    // With exited-first the exit is reported here, ahead of ProcessFailed; failed-only leaves it
    // out; other values, an empty one included, report it afterwards.
    if (exited_first && browser_exited) browser_exited();
    auto args =
        make_guarded<ProcessFailedArgs>(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
    for (const auto& handler : handlers(event::process_failed)) {
      handler->Invoke(this, args.Get());
    }
    log_call("ProcessFailed handled");
    if (argument(0) == L"failed-only") {
      // No BrowserProcessExited: the old process group lingers, holding the folder, for this
      // crash's own time if it gives one.
      hold_user_data_folder(event.arguments.size() > 1 ? std::stoul(event.arguments[1])
                                                       : script().folder_held_ms);
    } else if (!exited_first && browser_exited) {
      browser_exited();
    }
  } else if (event.event == "DragInside" || event.event == "DragFromOutside") {
    // The drag goes to the page window, looked up as a direct child of the parent by its class.
    // Without a parent or such a child nothing is dragged.
    const HWND page =
        parent_ == nullptr ? nullptr : FindWindowExW(parent_, nullptr, page_class, nullptr);
    if (page != nullptr) {
      drag_onto_page(page, event.event == "DragInside" ? DragOrigin::page : DragOrigin::outside);
    }
  } else if (event.event == "PageResponds") {
    hung_ = false;
    // Scripts held back while the page was hung are answered together, in the order they were
    // asked for.
    if (!scripts_waiting_.empty()) complete_scripts_later();
  } else if (event.event == "AcceleratorKeyPressed") {
    const auto number = [&](std::size_t index) {
      // Base 0 accepts both notations, so 0x70 and 112 name the same key; a missing number counts
      // as 0.
      return index < event.arguments.size() ? std::stoul(event.arguments[index], nullptr, 0) : 0UL;
    };
    const auto kind = static_cast<COREWEBVIEW2_KEY_EVENT_KIND>(number(0));
    const auto virtual_key = static_cast<UINT>(number(1));
    COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
    status.RepeatCount = 1;
    // The script gives just the virtual key, so the scan code is looked up in the keyboard layout.
    status.ScanCode = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
    status.IsMenuKeyDown = number(2) != 0 ? TRUE : FALSE;
    status.WasKeyDown = number(3) != 0 ? TRUE : FALSE;
    // Derived from the kind, so a script cannot describe a key-up event whose key is still down.
    status.IsKeyReleased = kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP ||
                                   kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP
                               ? TRUE
                               : FALSE;
    if (accelerator_key_) accelerator_key_(kind, virtual_key, status);
  } else if (event.event == "SourceChanged") {
    raise_source_changed(argument(0), argument(1) == L"1");
  } else if (event.event == "HistoryChanged") {
    // Without an address the current one is kept, as raise_history_changed() would otherwise
    // overwrite source_ with empty text.
    raise_history_changed(argument(0).empty() ? source_ : argument(0));
  } else if (event.event == "WindowCloseRequested") {
    for (const auto& handler : handlers(event::window_close_requested)) {
      handler->Invoke(this, nullptr);
    }
  } else {
    // A misspelt event name shows up in the log and the chain goes on.
    log_call("script: unknown event " + event.event);
  }
}

void WebView::engine_background(COREWEBVIEW2_COLOR color) {
  if (engine_) engine_->set_background(color.R, color.G, color.B, color.A);
}

// Opens the engine's page in the view window with this object as the receiver of its events. On
// failure the reason goes to the log and engine_ stays as it was.
HRESULT WebView::start_engine(HWND view) {
  auto page = EnginePage::open(*this, view);
  if (!page) {
    log_call("engine: " + page.error());
    return E_FAIL;
  }
  engine_ = std::move(*page);
  return S_OK;
}

// Detaches the engine now and destroys it later. This can be reached from inside one of the
// engine's own calls, through engine_events_wanted() or browser_exited(), and destroying it there
// would free an object whose code is still running. A second call finds engine_ empty and does
// nothing.
void WebView::drop_engine() {
  if (!engine_) return;
  engine_->detach();
  post_to_message_loop([gone = std::move(engine_)] {});
}

// The gate at the start of the engine's event calls. It also lets go of the engine when the parent
// window was destroyed without close(), which nothing else here would notice.
bool WebView::engine_events_wanted() {
  if (closed()) {
    drop_engine();
    return false;
  }
  return true;
}

// Returns the number under which the engine is to report this navigation, or nothing if it must
// not go on: the web view is closed or a handler cancelled. After a cancel NavigationCompleted is
// already queued.
std::optional<UINT64> WebView::navigation_starting(const std::wstring& uri, bool user_initiated,
                                                   std::optional<UINT64> redirect_of) {
  if (!engine_events_wanted()) return std::nullopt;
  // Handlers may release the host's last reference; this one keeps the object valid until the
  // method returns. The other engine events hold one for the same reason.
  ComPtr<WebView> self{this};
  log_call("raise NavigationStarting " + utf8(uri.c_str()) + (redirect_of ? " redirected" : ""));
  if (!start_navigation(uri, user_initiated ? TRUE : FALSE, redirect_of)) return std::nullopt;
  return redirect_of.value_or(navigation_id_);
}

void WebView::navigation_completed(UINT64 id, bool success, int web_error_status) {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  log_call("raise NavigationCompleted");
  // Raised directly rather than posted, since the engine's call is already separate from the
  // host's.
  complete_navigation(id, success ? TRUE : FALSE, web_error_status);
}

void WebView::web_message_received(const std::wstring& source, bool is_string,
                                   const std::wstring& text) {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  log_call("raise WebMessageReceived " + utf8(source.c_str()) + " " +
           (is_string ? "string " : "json ") + utf8(text.c_str()));
  // For a string, text is the string itself, which get_WebMessageAsJson puts in quotes: hi becomes
  // "hi". Otherwise it is JSON and passed on as it stands.
  auto args = make_guarded<WebMessageReceivedArgs>(
      source, PostedMessage{.is_string = is_string, .text = text});
  for (const auto& handler : handlers(event::web_message_received)) {
    handler->Invoke(this, args.Get());
  }
  log_call("WebMessageReceived handled");
}

void WebView::new_window_requested(const std::wstring& uri, bool user_initiated,
                                   std::function<void(bool, bool)> decided) {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  log_call("raise NewWindowRequested " + utf8(uri.c_str()));
  auto args = make_guarded<NewWindowRequestedArgs>(uri, user_initiated ? TRUE : FALSE);
  // Attached before the handlers run, so that a decision made inside one of them already has a
  // receiver.
  args->on_decided(std::move(decided));
  for (const auto& handler : handlers(event::new_window_requested)) {
    handler->Invoke(this, args.Get());
  }
  args->handlers_returned();
}

void WebView::download_starting(const std::wstring& uri, const std::wstring& proposed_path,
                                std::function<void(bool, std::wstring)> decided) {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  log_call("raise DownloadStarting " + utf8(uri.c_str()));
  auto args = make_guarded<DownloadStartingArgs>(uri, proposed_path);
  // As for a new window, the receiver must be in place before a handler can decide.
  args->on_decided(std::move(decided));
  for (const auto& handler : handlers(event::download_starting)) {
    handler->Invoke(this, args.Get());
  }
  args->handlers_returned();
}

// Returns whether the engine may launch the address. A closed web view answers false, so nothing
// is launched without a host to ask.
bool WebView::launching_external_uri_scheme(const std::wstring& uri,
                                            const std::wstring& initiating_origin) {
  if (!engine_events_wanted()) return false;
  ComPtr<WebView> self{this};
  log_call("raise LaunchingExternalUriScheme " + utf8(uri.c_str()));
  auto args = make_guarded<LaunchingExternalUriSchemeArgs>(uri, initiating_origin);
  for (const auto& handler : handlers(event::launching_external_uri_scheme)) {
    handler->Invoke(this, args.Get());
  }
  log_call("LaunchingExternalUriScheme cancelled " + flag(args->cancelled()));
  return args->cancelled() == FALSE;
}

// Shared by the script and the engine. The action is read after all handlers have run and returned
// as a plain number; the script ignores it, the engine acts on it.
int WebView::raise_certificate_error(const std::wstring& uri, int status) {
  auto args = make_guarded<ServerCertificateErrorArgs>(uri, status);
  for (const auto& handler : handlers(event::server_certificate_error_detected)) {
    handler->Invoke(this, args.Get());
  }
  log_call("ServerCertificateErrorDetected action " +
           std::to_string(static_cast<int>(args->action())));
  return static_cast<int>(args->action());
}

int WebView::server_certificate_error(const std::wstring& uri, int web_error_status) {
  // With no host left to decide, the load is cancelled rather than let through.
  if (!engine_events_wanted()) return COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL;
  ComPtr<WebView> self{this};
  log_call("raise ServerCertificateErrorDetected " + utf8(uri.c_str()) + " " +
           std::to_string(web_error_status));
  return raise_certificate_error(uri, web_error_status);
}

// Leaves hung_ alone, unlike the scripted event: with an engine the scripts wait in the page
// itself.
void WebView::renderer_unresponsive() {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  log_call("raise ProcessFailed");
  auto args =
      make_guarded<ProcessFailedArgs>(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
  for (const auto& handler : handlers(event::process_failed)) {
    handler->Invoke(this, args.Get());
  }
  log_call("ProcessFailed handled");
}

void WebView::source_changed(const std::wstring& uri, bool new_document) {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  log_call("raise SourceChanged " + utf8(uri.c_str()) + (new_document ? " new document" : ""));
  raise_source_changed(uri, new_document);
}

void WebView::history_changed(const std::wstring& uri) {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  log_call("raise HistoryChanged " + utf8(uri.c_str()));
  raise_history_changed(uri);
}

// Translates a key message into the runtime's event and returns the callback's answer. False, for
// a closed web view or no callback, means the key was not taken.
bool WebView::accelerator_key_pressed(UINT message, UINT virtual_key, LPARAM lparam) {
  if (!engine_events_wanted() || !accelerator_key_) return false;
  ComPtr<WebView> self{this};
  // A message other than the three tested below counts as an ordinary key press.
  COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
  if (message == WM_KEYUP) kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP;
  if (message == WM_SYSKEYDOWN) kind = COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN;
  if (message == WM_SYSKEYUP) kind = COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
  // The physical status is the key message's lParam, field by field.
  const auto bits = static_cast<UINT32>(lparam);
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
  // For example 0x403B0001 gives repeat count 1, scan code 0x3B and, from bit 30, WasKeyDown: F1
  // held down and repeating.
  status.RepeatCount = bits & 0xFFFFU;
  status.ScanCode = (bits >> 16) & 0xFFU;
  const auto bit = [bits](int at) -> BOOL { return ((bits >> at) & 1U) != 0 ? TRUE : FALSE; };
  status.IsExtendedKey = bit(24);
  status.IsMenuKeyDown = bit(29);
  status.WasKeyDown = bit(30);
  status.IsKeyReleased = bit(31);
  log_call("raise AcceleratorKeyPressed " + std::to_string(kind) + " " +
           std::to_string(virtual_key) + " " + flag(status.IsMenuKeyDown) + " " +
           flag(status.WasKeyDown));
  const auto raise = accelerator_key_;  // a handler may close the web view
  return raise(kind, virtual_key, status);
}

void WebView::renderer_exited() {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  // Goes through the scripted event so both have the same effects. This kind is not the hung one,
  // so hung_ stays unchanged.
  raise(ScriptedEvent{
      .event = "ProcessFailed",
      .arguments = {std::to_string(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED)}});
}

void WebView::browser_exited() {
  if (!engine_events_wanted()) return;
  ComPtr<WebView> self{this};
  // The engine goes first, while this call is still on its stack; the crash handling below then
  // finds none to close.
  drop_engine();
  // Closes the controller, raises ProcessFailed and then reports the browser's exit, in the order
  // failed-first stands for.
  raise(ScriptedEvent{.event = "BrowserCrash", .arguments = {"failed-first"}});
}

}  // namespace larkomir::webview2::runtime_double
