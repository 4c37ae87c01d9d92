/*
 * Plays the WebView2 object tree for a host: environment, controller, web view, settings and event
 * arguments. Events have two sources: chains from the script, which WebView::after looks up
 * following a call and raises from the message loop, and a real engine, which calls WebView's
 * PageEvents methods. Both build an argument object, invoke a copy of the subscribed handlers in
 * order and read the decision from the arguments, for new windows and downloads through an
 * epilogue that a deferral can postpone. Close, the parent's destruction or a browser crash makes
 * admit refuse later calls and stops the engine's events.
 */
#include "objects.h"

#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controller_creation.h"
#include "double_object.h"
#include "engine_endpoint.h"
#include "engine_page.h"
#include "launching_external_uri_scheme_args.h"
#include "message_loop.h"
#include "page_drag.h"
#include "page_events.h"
#include "process_event_args.h"
#include "script.h"
#include "server_certificate_error_args.h"
#include "user_data_folder.h"
#include "webview2/abi/make_com_object.h"

namespace larkomir::webview2::runtime_double {
namespace {

using Microsoft::WRL::ComPtr;

// One of the double's objects, owned by the returned pointer through its first reference.
template <class Object, class... Args>
ComPtr<Object> make_guarded(Args&&... args) {
  // The object made is a Guarded<Object>, while the pointer is typed as Object, so this file can
  // also reach methods outside the COM interface, such as cancelled() or handlers_returned().
  return abi::make_com_object<Guarded<Object>, Object>(std::forward<Args>(args)...);
}

// Any nonzero BOOL reads "1", so a host that passes TRUE and one that passes another nonzero value
// leave the same log line.
std::string flag(BOOL value) {
  return value ? "1" : "0";
}

// Opaque white reads "A 255 R 255 G 255 B 255". Alpha comes first here, as the log's order.
std::string color_text(const COREWEBVIEW2_COLOR& color) {
  return "A " + std::to_string(color.A) + " R " + std::to_string(color.R) + " G " +
         std::to_string(color.G) + " B " + std::to_string(color.B);
}

// The class of the page's window, a child of the controller's parent.
constexpr const wchar_t* page_class = L"LarkomirWebView2DoubleView";

// HRESULT_FROM_WIN32(ERROR_INVALID_STATE): every call on a closed web view or controller (after
// Close, the parent's destruction or a browser crash).
constexpr HRESULT closed_state = static_cast<HRESULT>(0x8007139F);

// COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED: a navigation the host cancelled.
constexpr int operation_canceled = 14;

// The admit methods of WebView and Controller return through here, so a refused call is logged
// with its name although its body does not run. The value is ERROR_INVALID_STATE, 5023 or 0x139F,
// in the Win32 facility.
HRESULT refused_when_closed(const char* method) {
  log_call(std::string{method} + " -> 0x8007139F (closed)");
  return closed_state;
}

// How often each method was called in this process, across objects.
int& call_count(const std::string& call) {
  // The map lives as long as the process and a new name starts at 0. Since objects share it, the
  // first Navigate on a second web view counts as occurrence 2 if the first web view has navigated
  // once.
  static std::map<std::string, int> counts;
  return counts[call];
}

// ---------------------------------------------------------------------------------------------
// Event arguments

class NavigationStartingArgs : public DoubleObject<StubICoreWebView2NavigationStartingEventArgs> {
 public:
  // The id and the redirect flag come from start_navigation: a redirect carries the id of the
  // navigation it belongs to, so a host can tell the two announcements concern one navigation.
  NavigationStartingArgs(std::wstring uri, BOOL user_initiated, UINT64 id, BOOL redirected)
      : uri_(std::move(uri)), user_initiated_(user_initiated), id_(id), redirected_(redirected) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2NavigationStartingEventArgs)});
  }
  // The caller receives a copy of its own to free, so the text outlives this object. A null copy
  // is reported as E_OUTOFMEMORY; the other string getters in this file follow the same pattern.
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_Uri");
    *uri = co_task_copy(uri_);
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_IsUserInitiated");
    *value = user_initiated_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_IsRedirected");
    *value = redirected_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_Cancel");
    *value = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::put_Cancel " + flag(value));
    // Handlers run in turn on the same object, so the last write wins: TRUE from the first and
    // FALSE from the second lets the navigation go on.
    cancel_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_NavigationId");
    *id = id_;
    return S_OK;
  }

  // start_navigation reads this after the last handler has returned; there is no deferral for this
  // event, so the answer is final then.
  [[nodiscard]] BOOL cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  BOOL user_initiated_;
  UINT64 id_;
  BOOL redirected_;
  BOOL cancel_ = FALSE;
};

// A message as the page posted it: a string (postMessage("…")) or any other value, held as JSON.
struct PostedMessage {
  // Decides how text is read: for a string, hello is the five characters the page posted; for any
  // other value, text is already JSON, such as {"a":1}, and is passed on unchanged.
  bool is_string = true;
  std::wstring text;  // the string itself, or the value's JSON
};

// JSON string literal of `text` (RFC 8259), as the runtime hands a posted string to
// get_WebMessageAsJson.
std::wstring json_quoted(std::wstring_view text) {
  std::wstring quoted = L"\"";
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      quoted += L'\\';
      quoted += c;
    } else if (c < 0x20) {
      // The escape needs six characters and the terminator, seven in all, so eight are enough for
      // a control character.
      wchar_t escape[8];
      swprintf(escape, 8, L"\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + L"\"";
}

// Offers one posted message in two forms. The JSON form exists for each message, with a string
// quoted on request, while the string form exists only for a posted string.
class WebMessageReceivedArgs : public DoubleObject<StubICoreWebView2WebMessageReceivedEventArgs> {
 public:
  WebMessageReceivedArgs(std::wstring source, PostedMessage message)
      : source_(std::move(source)), message_(std::move(message)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2WebMessageReceivedEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    log_call("ICoreWebView2WebMessageReceivedEventArgs::get_Source");
    *source = co_task_copy(source_);
    return *source ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
    log_call("ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson");
    *json = co_task_copy(message_.is_string ? json_quoted(message_.text) : message_.text);
    return *json ? S_OK : E_OUTOFMEMORY;
  }
  // The runtime refuses with E_INVALIDARG when the page posted anything but a string.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
    log_call("ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString");
    // The out pointer is cleared on refusal, so a caller that frees it regardless frees null. A
    // posted number 5 ends here and is readable only as JSON.
    if (!message_.is_string) {
      *text = nullptr;
      return E_INVALIDARG;
    }
    *text = co_task_copy(message_.text);
    return *text ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::wstring source_;
  PostedMessage message_;
};

// Deferrals taken and not yet finished, across the events of the process. The constructor of
// Deferral adds one; Complete takes it off, and so does a release that the script counts as
// completion. What remains is what deferrals_outstanding reports.
int outstanding_deferrals = 0;

// A deferral runs the event's epilogue (recording its outcome) once completed; without one the
// epilogue runs when the handlers have returned. Released without Complete, it is logged, and the
// event completes or waits for ever as the script's reading says.
class Deferral : public DoubleObject<StubICoreWebView2Deferral> {
 public:
  // The owner (the event's arguments) stays alive until the deferral completes.
  Deferral(std::function<void()> complete, ComPtr<IUnknown> owner)
      : complete_(std::move(complete)), owner_(std::move(owner)) {
    // Counted from the moment the host takes it, so a deferral that is held for ever shows up as
    // well as one that is released unfinished.
    ++outstanding_deferrals;
  }
  // The epilogue reaches the event's arguments through a plain pointer. It can still run here
  // because owner_ is a member and is released only after this body has finished.
  ~Deferral() override {
    if (!complete_) return;
    log_call("ICoreWebView2Deferral released without Complete");
    // In the reading where a release does not complete the event, the count stays up and the
    // epilogue never runs, so a page waiting for the decision gets none.
    if (!script().deferral_release_completes) return;
    --outstanding_deferrals;
    complete_();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2Deferral)});
  }
  HRESULT STDMETHODCALLTYPE Complete() override {
    log_call("ICoreWebView2Deferral::Complete");
    if (!complete_) return E_UNEXPECTED;  // completed twice
    // The callback leaves the member before it runs, so a second Complete, even one made from
    // within the callback, finds it empty and gets E_UNEXPECTED.
    auto complete = std::move(complete_);
    // A moved-from std::function is in an unspecified state; the explicit null is what the checks
    // in Complete and in the destructor rely on.
    complete_ = nullptr;
    --outstanding_deferrals;
    complete();
    // Released after the epilogue, not before: the epilogue reads the arguments, and this may be
    // their last reference.
    owner_.Reset();
    return S_OK;
  }

 private:
  std::function<void()> complete_;
  ComPtr<IUnknown> owner_;
};

// Shared by the events that offer a deferral.
class Deferrable {
 public:
  // Decides when an event's outcome is recorded: at once when the handlers return, or later
  // through a Deferral. The epilogue is kept here and copied into the deferral, so whoever raises
  // the event only has to call handlers_returned after the last handler.
  explicit Deferrable(std::function<void()> epilogue) : epilogue_(std::move(epilogue)) {}

  HRESULT take(const char* method, ICoreWebView2Deferral** deferral, IUnknown* owner) {
    log_call(method);
    if (deferral == nullptr) return E_POINTER;
    // Set for good, even if the handler completes the deferral before it returns.
    // handlers_returned then stays quiet, so the epilogue is not run a second time.
    deferred_ = true;
    *deferral = new Guarded<Deferral>(epilogue_, owner);
    return S_OK;
  }
  // After the handlers: the epilogue now, unless a handler deferred it.
  void handlers_returned() {
    if (!deferred_) epilogue_();
  }

 private:
  std::function<void()> epilogue_;
  bool deferred_ = false;
};

// Reports the features of a window for which the page named none: no position, no size, and the
// bars shown. The zeros for the four measures go with HasPosition and HasSize being FALSE.
class WindowFeatures : public DoubleObject<StubICoreWebView2WindowFeatures> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2WindowFeatures)});
  }
// Writes one getter per feature: HasSize with BOOL and FALSE becomes get_HasSize, which logs its
// full name and stores FALSE. The macro is undefined again right after its uses.
#define LARKOMIR_DOUBLE_FEATURE(name, type, value)           \
  HRESULT STDMETHODCALLTYPE get_##name(type* out) override { \
    log_call("ICoreWebView2WindowFeatures::get_" #name);     \
    *out = value;                                            \
    return S_OK;                                             \
  }
  LARKOMIR_DOUBLE_FEATURE(HasPosition, BOOL, FALSE)
  LARKOMIR_DOUBLE_FEATURE(HasSize, BOOL, FALSE)
  LARKOMIR_DOUBLE_FEATURE(Left, UINT32, 0)
  LARKOMIR_DOUBLE_FEATURE(Top, UINT32, 0)
  LARKOMIR_DOUBLE_FEATURE(Height, UINT32, 0)
  LARKOMIR_DOUBLE_FEATURE(Width, UINT32, 0)
  LARKOMIR_DOUBLE_FEATURE(ShouldDisplayMenuBar, BOOL, TRUE)
  LARKOMIR_DOUBLE_FEATURE(ShouldDisplayStatus, BOOL, TRUE)
  LARKOMIR_DOUBLE_FEATURE(ShouldDisplayToolbar, BOOL, TRUE)
  LARKOMIR_DOUBLE_FEATURE(ShouldDisplayScrollBars, BOOL, TRUE)
#undef LARKOMIR_DOUBLE_FEATURE
};

// Gathers the handlers' decision on a new window. The epilogue logs it and passes it on when the
// handlers return or when a deferral completes, with the values as they stand at that moment, so a
// host may still call put_Handled or put_NewWindow while it holds a deferral.
class NewWindowRequestedArgs : public DoubleObject<StubICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowRequestedArgs(std::wstring uri, BOOL user_initiated)
      : uri_(std::move(uri)), user_initiated_(user_initiated), deferrable_([this] {
          log_call("NewWindowRequested handled " + flag(handled_) + " new window " +
                   (new_window_ ? "set" : "none"));
          // Only engine mode sets decided_; for a scripted event the log line above is the whole
          // outcome. A host that handled the request without giving a window yields (true, false).
          if (decided_) decided_(handled_ != FALSE, new_window_ != nullptr);
        }) {}

  // Engine mode: the page learns the decision once it is final.
  void on_decided(std::function<void(bool, bool)> decided) { decided_ = std::move(decided); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2NewWindowRequestedEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_Uri");
    *uri = co_task_copy(uri_);
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override {
    log_call(std::string{"ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow "} +
             (window ? "pointer" : "null"));
    // Takes a reference, so the chosen window cannot go away while the decision is open. Passing
    // null withdraws an earlier choice.
    new_window_ = window;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_NewWindow");
    // Gives the caller its own reference, or null with S_OK while no window has been set.
    return new_window_.CopyTo(window);
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::put_Handled " + flag(handled));
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_Handled");
    *handled = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated");
    *value = user_initiated_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    // Passing this as owner lets the deferral keep the arguments alive after the raising code has
    // dropped its own reference; the epilogue depends on that.
    return deferrable_.take("ICoreWebView2NewWindowRequestedEventArgs::GetDeferral", deferral,
                            this);
  }
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** features) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures");
    if (features == nullptr) return E_POINTER;
    *features = new Guarded<WindowFeatures>;
    return S_OK;
  }

  // Called after the last handler. When a handler took a deferral this does nothing, and the
  // decision waits for Complete.
  void handlers_returned() { deferrable_.handlers_returned(); }

 private:
  std::wstring uri_;
  BOOL user_initiated_;
  BOOL handled_ = FALSE;
  ComPtr<ICoreWebView2> new_window_;
  std::function<void(bool, bool)> decided_;
  Deferrable deferrable_;
};

// The download as the host sees it through the event's arguments. It shares the path string with
// them, so a path set with put_ResultFilePath is also what get_ResultFilePath returns here.
class DownloadOperation : public DoubleObject<StubICoreWebView2DownloadOperation> {
 public:
  DownloadOperation(std::wstring uri, std::shared_ptr<const std::wstring> result_file_path)
      : uri_(std::move(uri)), result_file_path_(std::move(result_file_path)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2DownloadOperation)});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    log_call("ICoreWebView2DownloadOperation::get_Uri");
    *uri = co_task_copy(uri_);
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
    log_call("ICoreWebView2DownloadOperation::get_ResultFilePath");
    *path = co_task_copy(*result_file_path_);
    return *path ? S_OK : E_OUTOFMEMORY;
  }
  // The state is constant: it stays "in progress" whatever the host does, also after Cancel, which
  // is only logged.
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) override {
    log_call("ICoreWebView2DownloadOperation::get_State");
    *state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel() override {
    log_call("ICoreWebView2DownloadOperation::Cancel");
    return S_OK;
  }

 private:
  std::wstring uri_;
  // Read-only from this side: the pointer is to a const string, and only DownloadStartingArgs
  // writes to it.
  std::shared_ptr<const std::wstring> result_file_path_;  // as the event's arguments set it
};

// Gathers the handlers' decision on a download: cancel, handled and the target path. As with new
// windows, the epilogue reads the values when it runs, from handlers_returned or from a completed
// deferral. In engine mode the cancel flag and the path go back to the page; handled is only
// logged.
class DownloadStartingArgs : public DoubleObject<StubICoreWebView2DownloadStartingEventArgs> {
 public:
  DownloadStartingArgs(std::wstring uri, std::wstring proposed_path)
      : result_file_path_(std::make_shared<std::wstring>(std::move(proposed_path))),
        deferrable_([this] {
          log_call("DownloadStarting cancel " + flag(cancel_) + " handled " + flag(handled_) +
                   " path " + utf8(result_file_path_->c_str()));
          if (decided_) decided_(cancel_ != FALSE, *result_file_path_);
        }) {
    // Made after the members are initialised, because it needs result_file_path_. The operation
    // holds the shared string and no reference to these arguments, so the two do not keep each
    // other alive.
    operation_ = make_guarded<DownloadOperation>(std::move(uri), result_file_path_);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2DownloadStartingEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
    log_call("ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation");
    return operation_.CopyTo(operation);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
    log_call("ICoreWebView2DownloadStartingEventArgs::get_Cancel");
    *cancel = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    log_call("ICoreWebView2DownloadStartingEventArgs::put_Cancel " + flag(cancel));
    cancel_ = cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
    log_call("ICoreWebView2DownloadStartingEventArgs::get_ResultFilePath");
    *path = co_task_copy(*result_file_path_);
    return *path ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
    log_call("ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath " + utf8(path));
    // A null path is refused and the former one stays, whether proposed or set earlier. Otherwise
    // the assignment below changes the string in place, so the download operation sees the new
    // path too.
    if (path == nullptr) return E_INVALIDARG;
    *result_file_path_ = path;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    log_call("ICoreWebView2DownloadStartingEventArgs::get_Handled");
    *handled = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    log_call("ICoreWebView2DownloadStartingEventArgs::put_Handled " + flag(handled));
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return deferrable_.take("ICoreWebView2DownloadStartingEventArgs::GetDeferral", deferral, this);
  }

  void handlers_returned() { deferrable_.handlers_returned(); }
  // Engine mode: the page learns the decision once it is final.
  void on_decided(std::function<void(bool, std::wstring)> decided) {
    decided_ = std::move(decided);
  }

 private:
  std::shared_ptr<std::wstring> result_file_path_;
  std::function<void(bool, std::wstring)> decided_;
  ComPtr<DownloadOperation> operation_;
  BOOL cancel_ = FALSE;
  BOOL handled_ = FALSE;
  // Declared last, after the members its epilogue reads, so it is also the first to be destroyed.
  Deferrable deferrable_;
};

// ---------------------------------------------------------------------------------------------
// Settings: every BOOL setting of ICoreWebView2Settings..9, answered up to the scripted version.

class Settings : public DoubleObject<StubICoreWebView2Settings9> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // The order matters: the position in the table is the interface's version less one, which the
    // loop compares with the scripted version.
    static const IID versions[] = {
        __uuidof(ICoreWebView2Settings),  __uuidof(ICoreWebView2Settings2),
        __uuidof(ICoreWebView2Settings3), __uuidof(ICoreWebView2Settings4),
        __uuidof(ICoreWebView2Settings5), __uuidof(ICoreWebView2Settings6),
        __uuidof(ICoreWebView2Settings7), __uuidof(ICoreWebView2Settings8),
        __uuidof(ICoreWebView2Settings9)};
    const int offered = script().settings_version;
    for (int version = 0; version < 9; ++version) {
      if (iid == versions[version]) {
        // With settings_version 3, positions 0 to 2 are answered and ICoreWebView2Settings4, at
        // position 3, leaves the loop and ends as E_NOINTERFACE. That is how a host meets an older
        // runtime.
        if (version >= offered) break;
        return answer(iid, object, {iid});
      }
    }
    if (iid == IID_IUnknown) return answer(iid, object, {});
    *object = nullptr;
    return E_NOINTERFACE;
  }

// Each use makes a logged getter and setter over the shared map, keyed by the setting's name.
// put_IsScriptEnabled(FALSE) stores FALSE under "IsScriptEnabled", and get_IsScriptEnabled returns
// it from then on; until then it returns the initial value given here. The settings are only
// remembered: nothing in this class acts on them.
#define LARKOMIR_DOUBLE_BOOL_SETTING(interface_name, name, initial) \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override {      \
    log_call(#interface_name "::get_" #name);                       \
    *value = value_or(#name, initial);                              \
    return S_OK;                                                    \
  }                                                                 \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {       \
    log_call(#interface_name "::put_" #name " " + flag(value));     \
    values_[#name] = value;                                         \
    return S_OK;                                                    \
  }
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsScriptEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsWebMessageEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, AreDefaultScriptDialogsEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsStatusBarEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, AreDevToolsEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, AreDefaultContextMenusEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, AreHostObjectsAllowed, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsZoomControlEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsBuiltInErrorPageEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings3, AreBrowserAcceleratorKeysEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings4, IsPasswordAutosaveEnabled, FALSE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings4, IsGeneralAutofillEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings5, IsPinchZoomEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings6, IsSwipeNavigationEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings8, IsReputationCheckingRequired, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings9, IsNonClientRegionSupportEnabled, FALSE)
#undef LARKOMIR_DOUBLE_BOOL_SETTING

 private:
  // Looks the name up without inserting it, so reading a setting does not mark it as set.
  BOOL value_or(const char* name, BOOL initial) const {
    const auto it = values_.find(name);
    return it == values_.end() ? initial : it->second;
  }

  std::map<std::string, BOOL> values_;
};

// ---------------------------------------------------------------------------------------------
// Web view

template <class Handler>
struct Subscriptions {
  // Kept in the order of subscription, which is the order in which an event calls them. Each entry
  // owns a reference to its handler.
  std::vector<std::pair<INT64, ComPtr<Handler>>> handlers;

  // The counter is passed in by the owner, so the events of one web view draw from one series and
  // no two of its subscriptions share a token.
  HRESULT add(const char* method, Handler* handler, EventRegistrationToken* token, INT64& next) {
    log_call(method);
    if (handler == nullptr || token == nullptr) return E_POINTER;
    // Counted up before use, so the first token is 1 and 0 is never given out.
    token->value = ++next;
    handlers.emplace_back(token->value, handler);
    return S_OK;
  }
  // A token that is unknown or already removed changes nothing and still gives S_OK. Because
  // events run over a copy, a handler removed while an event is being raised is still called in
  // that round.
  HRESULT remove(const char* method, EventRegistrationToken token) {
    log_call(std::string{method} + " " + std::to_string(token.value));
    std::erase_if(handlers, [&](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }
  // A copy: a handler may unsubscribe while it runs.
  [[nodiscard]] auto snapshot() const { return handlers; }
};

// The page's side of the host interface. Without an engine, the script supplies the events and
// ExecuteScript gives "null"; with one, engine_ carries calls out and the PageEvents overrides
// bring events in. Both paths meet in start_navigation, complete_navigation and
// raise_certificate_error, so the host sees the same behaviour from either.
class WebView : public DoubleObject<StubICoreWebView2_18>, public PageEvents {
 public:
  ~WebView() override { drop_engine(); }

  // Once closed (Close, the parent window destroyed, a browser crash) every method fails.
  HRESULT admit(const char* method) {
    if (const HRESULT refused = DoubleObject::admit(method); FAILED(refused)) return refused;
    // A parent that was never set does not count as destroyed; without that check IsWindow would
    // refuse each call on a web view that has no parent yet.
    if (closed_ || (parent_ != nullptr && IsWindow(parent_) == FALSE)) {
      return refused_when_closed(method);
    }
    return S_OK;
  }
  void set_parent(HWND parent) { parent_ = parent; }

  // ICoreWebView2 up to the scripted version.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    static const IID versions[] = {
        __uuidof(ICoreWebView2),    __uuidof(ICoreWebView2_2),  __uuidof(ICoreWebView2_3),
        __uuidof(ICoreWebView2_4),  __uuidof(ICoreWebView2_5),  __uuidof(ICoreWebView2_6),
        __uuidof(ICoreWebView2_7),  __uuidof(ICoreWebView2_8),  __uuidof(ICoreWebView2_9),
        __uuidof(ICoreWebView2_10), __uuidof(ICoreWebView2_11), __uuidof(ICoreWebView2_12),
        __uuidof(ICoreWebView2_13), __uuidof(ICoreWebView2_14), __uuidof(ICoreWebView2_15),
        __uuidof(ICoreWebView2_16), __uuidof(ICoreWebView2_17), __uuidof(ICoreWebView2_18)};
    const int offered = script().web_view_version;
    for (int version = 0; version < 18; ++version) {
      if (iid == versions[version]) {
        // The position in the table is the version less one: with web_view_version 4,
        // ICoreWebView2_4 at position 3 is answered, and ICoreWebView2_5 is refused like an
        // unknown interface.
        if (version >= offered) break;
        return answer(iid, object, {iid});
      }
    }
    // IUnknown stands outside the table, so it is answered whatever version the script offers.
    if (iid == IID_IUnknown) return answer(iid, object, {});
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    log_call("ICoreWebView2::get_Settings");
    if (settings == nullptr) return E_POINTER;
    // Goes through QueryInterface, which adds the caller's reference and applies the scripted
    // settings version. A version of 0 therefore makes this call itself fail with E_NOINTERFACE.
    return settings_->QueryInterface(IID_PPV_ARGS(settings));
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    log_call("ICoreWebView2::Navigate " + utf8(uri));
    if (engine_ && uri != nullptr) engine_->navigate(uri);
    // Runs in engine mode too, so a script can add events to those of the real page. They are
    // posted, not raised here: the host's call returns first.
    after("ICoreWebView2::Navigate");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override {
    log_call("ICoreWebView2::get_BrowserProcessId");
    if (id == nullptr) return E_POINTER;
    *id = 4242;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    log_call("ICoreWebView2::Reload");
    if (engine_) engine_->reload();
    after("ICoreWebView2::Reload");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h,
                                              EventRegistrationToken* token) override {
    return process_failed_.add("ICoreWebView2::add_ProcessFailed", h, token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override {
    return process_failed_.remove("ICoreWebView2::remove_ProcessFailed", token);
  }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h,
                                                    EventRegistrationToken* token) override {
    return navigation_completed_.add("ICoreWebView2::add_NavigationCompleted", h, token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override {
    return navigation_completed_.remove("ICoreWebView2::remove_NavigationCompleted", token);
  }

  // The browser process's end, as the controller and its environment see it.
  void on_browser_crash(std::function<void()> close_controller,
                        std::function<void()> browser_exited) {
    // Both may be empty, and the BrowserCrash branch checks them before the call. The controller
    // sets them when it is made and clears them in Close.
    close_controller_ = std::move(close_controller);
    browser_exited_ = std::move(browser_exited);
  }
  // The flag goes up before the engine is dropped, so from then on admit refuses calls and
  // engine_events_wanted stops events. A host that still holds the web view keeps a valid object
  // that answers with closed_state.
  void close() {
    closed_ = true;
    drop_engine();
  }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                   EventRegistrationToken* token) override {
    return navigation_starting_.add("ICoreWebView2::add_NavigationStarting", h, token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override {
    return navigation_starting_.remove("ICoreWebView2::remove_NavigationStarting", token);
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   EventRegistrationToken* token) override {
    return new_window_requested_.add("ICoreWebView2::add_NewWindowRequested", h, token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override {
    return new_window_requested_.remove("ICoreWebView2::remove_NewWindowRequested", token);
  }
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
      ICoreWebView2WindowCloseRequestedEventHandler* h, EventRegistrationToken* token) override {
    return window_close_requested_.add("ICoreWebView2::add_WindowCloseRequested", h, token,
                                       tokens_);
  }
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override {
    return window_close_requested_.remove("ICoreWebView2::remove_WindowCloseRequested", token);
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   EventRegistrationToken* token) override {
    return web_message_received_.add("ICoreWebView2::add_WebMessageReceived", h, token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override {
    return web_message_received_.remove("ICoreWebView2::remove_WebMessageReceived", token);
  }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* h,
                                                 EventRegistrationToken* token) override {
    return download_starting_.add("ICoreWebView2_4::add_DownloadStarting", h, token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) override {
    return download_starting_.remove("ICoreWebView2_4::remove_DownloadStarting", token);
  }
  HRESULT STDMETHODCALLTYPE
  add_ServerCertificateErrorDetected(ICoreWebView2ServerCertificateErrorDetectedEventHandler* h,
                                     EventRegistrationToken* token) override {
    return server_certificate_error_detected_.add(
        "ICoreWebView2_14::add_ServerCertificateErrorDetected", h, token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE
  remove_ServerCertificateErrorDetected(EventRegistrationToken token) override {
    return server_certificate_error_detected_.remove(
        "ICoreWebView2_14::remove_ServerCertificateErrorDetected", token);
  }
  HRESULT STDMETHODCALLTYPE
  add_LaunchingExternalUriScheme(ICoreWebView2LaunchingExternalUriSchemeEventHandler* h,
                                 EventRegistrationToken* token) override {
    return launching_external_uri_scheme_.add("ICoreWebView2_18::add_LaunchingExternalUriScheme", h,
                                              token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE
  remove_LaunchingExternalUriScheme(EventRegistrationToken token) override {
    return launching_external_uri_scheme_.remove(
        "ICoreWebView2_18::remove_LaunchingExternalUriScheme", token);
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    log_call("ICoreWebView2::PostWebMessageAsJson " + utf8(json));
    // No limit is documented; the script may impose one, either reading of what happens over it.
    const std::size_t bytes = json == nullptr ? 0 : std::wcslen(json) * sizeof(wchar_t);
    // The size counts bytes, not characters: with the two-byte wchar_t of Windows, ten characters
    // are 20 bytes. A message of exactly the limit passes, and a limit of 0 means there is none.
    if (script().web_message_limit > 0 && bytes > script().web_message_limit) {
      if (script().web_message_over_limit_fails) {
        log_call("ICoreWebView2::PostWebMessageAsJson over the limit -> E_INVALIDARG");
        return E_INVALIDARG;
      }
      log_call("ICoreWebView2::PostWebMessageAsJson over the limit: dropped");
      // The host is told the call succeeded although the page gets nothing; only the log tells the
      // two apart.
      return S_OK;
    }
    // The flag tells the engine which kind it gets: false for text that is already JSON, true for
    // a plain string, as in PostWebMessageAsString.
    if (engine_ && json != nullptr) engine_->post_message(json, false);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    log_call("ICoreWebView2::PostWebMessageAsString " + utf8(text));
    if (engine_ && text != nullptr) engine_->post_message(text, true);
    return S_OK;
  }
  // The script runs, and its completion comes from the message loop, unless the page hangs (a
  // report of RENDER_PROCESS_UNRESPONSIVE): then only once it answers again (PageResponds).
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR javascript, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    log_call("ICoreWebView2::ExecuteScript " + utf8(javascript));
    if (engine_ && handler != nullptr && javascript != nullptr) {
      // The page runs it; a hung page answers once it runs again.
      ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> keep{handler};
      engine_->execute_script(javascript, [keep](const std::wstring& result) {
        log_call("ICoreWebView2::ExecuteScript completes");
        keep->Invoke(S_OK, result.c_str());
      });
    } else if (handler != nullptr) {
      // The vector takes a reference, because the handler runs after this call has returned. While
      // the page hangs nothing is posted, and the PageResponds event releases the whole list.
      scripts_waiting_.emplace_back(handler);
      if (!hung_) complete_scripts_later();
    }
    after("ICoreWebView2::ExecuteScript");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR javascript,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    log_call("ICoreWebView2::AddScriptToExecuteOnDocumentCreated " + utf8(javascript));
    if (engine_ && javascript != nullptr) engine_->add_script(javascript);
    if (handler != nullptr) {
      ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> keep{handler};
      // The ids are "1", "2" and so on for each web view. The closure owns the string, so the
      // pointer handed to the handler holds for the length of the call.
      const auto id = std::to_wstring(++scripts_);
      post_to_message_loop([keep, id] { keep->Invoke(S_OK, id.c_str()); });
    }
    return S_OK;
  }

 private:
  // The call's own events (those for every call, and those for this occurrence), as one chain.
  void after(const std::string& call) {
    // Counted even when the script has nothing for this call, so that occurrence numbers in the
    // script match the calls the host really made.
    const int occurrence = ++call_count(call);
    const auto found = script().events_after.find(call);
    if (found == script().events_after.end()) return;
    // The chain holds pointers into the script's own events, so these must stay in place until the
    // last of them has been raised. It is shared because each step hands it to the next closure.
    auto chain = std::make_shared<std::vector<const ScriptedEvent*>>();
    for (const auto& event : found->second) {
      // Occurrence 0 stands for each call, other numbers for one call. On the second Navigate,
      // events marked 0 and 2 join the chain in the script's order, and one marked 1 is left out.
      if (event.occurrence == 0 || event.occurrence == occurrence) chain->push_back(&event);
    }
    if (chain->empty()) return;
    // The posted closure owns a reference, so a host that releases the web view in the meantime
    // does not leave the chain with a dead object.
    ComPtr<WebView> self{this};
    post_to_message_loop([self, chain] { self->raise_in_turn(chain, 0); });
  }

  void complete_scripts_later() {
    ComPtr<WebView> self{this};
    post_to_message_loop([self] {
      // The list is taken over before the handlers run, so a handler that calls ExecuteScript adds
      // to a new list instead of the one being walked. If several completions were posted, the
      // first empties the list and the rest find nothing to do.
      auto waiting = std::move(self->scripts_waiting_);
      self->scripts_waiting_.clear();
      for (const auto& handler : waiting) {
        log_call("ICoreWebView2::ExecuteScript completes");
        // Without an engine no script is really run; the host gets JSON null as the result.
        handler->Invoke(S_OK, L"null");
      }
    });
  }

  // One event per message: what an event's handlers or the double post meanwhile (a cancelled
  // navigation's completion) comes before the next event. A delay or a wait holds the rest.
  void raise_in_turn(const std::shared_ptr<const std::vector<const ScriptedEvent*>>& chain,
                     std::size_t next) {
    // The end of the chain. A delay or wait-for in last place still posts its successor, which
    // arrives here and stops.
    if (next == chain->size()) return;
    const ScriptedEvent& event = *(*chain)[next];
    ComPtr<WebView> self{this};
    // Holds the web view, the chain and the position, which is all that the next step needs after
    // this one has returned.
    auto rest = [self, chain, next] { self->raise_in_turn(chain, next + 1); };
    const std::string argument = event.arguments.empty() ? "" : event.arguments.front();
    if (event.event == "delay") {
      log_call("delay " + argument);
      // The due time is fixed once, and each check compares it with the clock. With checks every
      // 50 ms, a delay of 120 ms ends at the first check after that time, so a little late and not
      // early. The argument must be a number: std::stoull throws on an empty one.
      const ULONGLONG due = GetTickCount64() + std::stoull(argument);
      post_when_ready([due] { return GetTickCount64() >= due; }, std::move(rest));
      return;
    }
    if (event.event == "wait-for") {
      log_call("wait-for " + argument);
      // Holds the rest of the chain until the named file exists, which lets something outside the
      // process decide when the events go on. There is no time limit, and only the existence
      // counts.
      post_when_ready(
          [file = wide(argument)] {
            return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
          },
          std::move(rest));
      return;
    }
    raise(event);
    // Posted after the raise, so work that the handlers posted during this event stands earlier in
    // the queue than the next event.
    if (next + 1 < chain->size()) post_to_message_loop(std::move(rest));
  }

  // A top-level navigation announced to the host under a new id; true unless a handler cancelled
  // it. A cancelled one completes later, from the message loop, with IsSuccess FALSE and
  // OPERATION_CANCELED, as with the runtime.
  // A redirect keeps its navigation's id.
  bool start_navigation(const std::wstring& uri, BOOL user_initiated,
                        std::optional<UINT64> redirect_of = {}) {
    // A new navigation gets the next number, starting at 1. A redirect of navigation 3 is
    // announced under 3 again and leaves the counter alone, so navigation_id_ keeps naming the
    // latest navigation.
    const UINT64 id = redirect_of ? *redirect_of : ++navigation_id_;
    auto args =
        make_guarded<NavigationStartingArgs>(uri, user_initiated, id, redirect_of ? TRUE : FALSE);
    // The copy also holds references to the handlers, so one that unsubscribes itself or another
    // cannot destroy a handler that is still to be called.
    for (const auto& [token, handler] : navigation_starting_.snapshot()) {
      handler->Invoke(this, args.Get());
    }
    log_call("NavigationStarting cancelled " + flag(args->cancelled()));
    if (!args->cancelled()) return true;
    // Posted, so that the host gets the completion after its NavigationStarting handler has
    // returned and not from within it.
    complete_navigation_later(id, FALSE, operation_canceled);
    return false;
  }

  void complete_navigation_later(UINT64 id, BOOL success, int status) {
    ComPtr<WebView> self{this};
    post_to_message_loop([self, id, success, status] {
      log_call("raise NavigationCompleted");
      self->complete_navigation(id, success, status);
    });
  }

  // Used by scripted and engine navigations and for cancelled ones. The id ties the event to its
  // NavigationStarting; the status is passed on as a number, so a script can use one the host does
  // not know.
  void complete_navigation(UINT64 id, BOOL success, int status) {
    log_call("NavigationCompleted id " + std::to_string(id) + " success " + flag(success) +
             " status " + std::to_string(status));
    auto args = make_guarded<NavigationCompletedArgs>(id, success, status);
    for (const auto& [token, handler] : navigation_completed_.snapshot()) {
      handler->Invoke(this, args.Get());
    }
    log_call("NavigationCompleted handled");
  }

  void raise(const ScriptedEvent& event) {
    // A missing argument reads as an empty string, so most branches need no length check; "1" is
    // the only text that counts as true where a branch compares with it.
    const auto argument = [&](std::size_t index) {
      return index < event.arguments.size() ? wide(event.arguments[index]) : std::wstring{};
    };
    log_call("raise " + event.event);
    if (event.event == "NavigationStarting") {
      // The result is not needed: a cancelled navigation completes from within start_navigation,
      // and one that goes on has its completion raised by a later NavigationCompleted event in the
      // script.
      start_navigation(argument(0), argument(1) == L"1");
    } else if (event.event == "ContentNavigation") {
      // The page navigates itself to a data: or javascript: address. Whether NavigationStarting
      // fires is not documented: the script picks the reading. Not cancelled, the page is there.
      const std::wstring uri = argument(0);
      if (script().content_navigation_fires) {
        const bool navigated = start_navigation(uri, FALSE);
        log_call("ContentNavigation " + utf8(uri.c_str()) +
                 " fires: " + (navigated ? "navigated" : "cancelled"));
        // Only for a navigation that went ahead; the cancelled one has already posted its own
        // completion, and a second would give the host two for one id.
        if (navigated) complete_navigation_later(navigation_id_, TRUE, 0);
      } else {
        // The number moves on although nobody hears of the start, so the completion arrives under
        // an id the host has not met.
        ++navigation_id_;
        log_call("ContentNavigation " + utf8(uri.c_str()) +
                 " silent: navigated without NavigationStarting");
        complete_navigation_later(navigation_id_, TRUE, 0);
      }
    } else if (event.event == "WebMessageReceived") {
      auto args = make_guarded<WebMessageReceivedArgs>(
          argument(0), PostedMessage{.is_string = argument(1) != L"json", .text = argument(2)});
      // The second scripted argument picks the kind: "json" makes the third one a JSON value, and
      // anything else, also a missing argument, makes it a string.
      for (const auto& [token, handler] : web_message_received_.snapshot()) {
        handler->Invoke(this, args.Get());
      }
      log_call("WebMessageReceived handled");
    } else if (event.event == "NewWindowRequested") {
      auto args = make_guarded<NewWindowRequestedArgs>(argument(0), argument(1) == L"1");
      for (const auto& [token, handler] : new_window_requested_.snapshot()) {
        handler->Invoke(this, args.Get());
      }
      // Records the decision now unless a handler took a deferral. It comes before the close
      // below, so with a deferral the window closes while the decision is still open.
      args->handlers_returned();
      if (argument(2) == L"close") {
        // The user closes the window before the host has decided.
        log_call("the user closes the window");
        // The parent may itself be a child window, so the close goes to its top-level ancestor.
        // SendMessageW returns only when the window has handled WM_CLOSE, so that is over before
        // the next scripted event.
        const HWND top = parent_ == nullptr ? nullptr : GetAncestor(parent_, GA_ROOT);
        if (top != nullptr) SendMessageW(top, WM_CLOSE, 0, 0);
      }
    } else if (event.event == "DownloadStarting") {
      auto args = make_guarded<DownloadStartingArgs>(argument(0), argument(1));
      for (const auto& [token, handler] : download_starting_.snapshot()) {
        handler->Invoke(this, args.Get());
      }
      // As for a new window: the log line with cancel, handled and path comes now, or when the
      // deferral completes.
      args->handlers_returned();
    } else if (event.event == "ServerCertificateErrorDetected") {
      // With the scripted web error status (default UNKNOWN, 0).
      (void)raise_certificate_error(argument(0),
                                    event.arguments.size() > 1 ? std::stoi(event.arguments[1]) : 0);
    } else if (event.event == "LaunchingExternalUriScheme") {
      auto args = make_guarded<LaunchingExternalUriSchemeArgs>(argument(0), argument(1));
      for (const auto& [token, handler] : launching_external_uri_scheme_.snapshot()) {
        handler->Invoke(this, args.Get());
      }
      // The outcome is only logged; there is no launch of another program to hold back here.
      log_call("LaunchingExternalUriScheme cancelled " + flag(args->cancelled()));
    } else if (event.event == "ProcessFailed") {
      // A hung main frame runs no script until it answers again.
      if (!event.arguments.empty() && event.arguments[0] == "2") hung_ = true;
      // Any kind, including values newer than the program knows.
      auto args = make_guarded<ProcessFailedArgs>(std::stoi(event.arguments.at(0)));
      // Handlers run after hung_ has been set, so an ExecuteScript made from a handler of the "2"
      // report already waits for PageResponds.
      for (const auto& [token, handler] : process_failed_.snapshot()) {
        handler->Invoke(this, args.Get());
      }
      log_call("ProcessFailed handled");
    } else if (event.event == "NavigationCompleted") {
      // With the scripted web error status (default UNKNOWN, 0), for the scripted navigation id
      // (default the latest).
      const auto& arguments = event.arguments;
      // Arguments are success, status and id. "1" alone completes the latest navigation
      // successfully with status 0; "0", "14", "3" completes navigation 3 as cancelled. The
      // numbers must parse, since std::stoi and std::stoull throw otherwise.
      complete_navigation(arguments.size() > 2 ? std::stoull(arguments[2]) : navigation_id_,
                          argument(0) == L"1", arguments.size() > 1 ? std::stoi(arguments[1]) : 0);
    } else if (event.event == "BrowserCrash") {
      // The browser process ends: the web view and its controller are closed at once;
      // ProcessFailed and BrowserProcessExited follow, in either order.
      closed_ = true;
      // A copy, because a ProcessFailed handler may call Close on the controller, and Close clears
      // the member. Without it, BrowserProcessExited would be lost in just the case where the host
      // cleans up promptly.
      const auto browser_exited = browser_exited_;
      if (close_controller_) close_controller_();
      const bool exited_first = argument(0) == L"exited-first";
      // There are three courses: "exited-first" raises BrowserProcessExited here and ProcessFailed
      // after it, "failed-only" raises ProcessFailed alone, and any other argument raises
      // ProcessFailed first and the exit last.
      if (exited_first && browser_exited) browser_exited();
      auto args =
          make_guarded<ProcessFailedArgs>(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
      // The web view is already closed at this point, so a handler that calls back into it gets
      // closed_state; it can still close the controller and ask the environment for a new one.
      for (const auto& [token, handler] : process_failed_.snapshot()) {
        handler->Invoke(this, args.Get());
      }
      log_call("ProcessFailed handled");
      if (argument(0) == L"failed-only") {
        // No BrowserProcessExited: the old process group lingers, holding the folder.
        hold_user_data_folder(script().folder_held_ms);
      } else if (!exited_first && browser_exited) {
        browser_exited();
      }
    } else if (event.event == "DragInside" || event.event == "DragFromOutside") {
      // Finds the first child of the parent with the page's window class. With no parent, or once
      // the page's window has gone, the drag is skipped.
      const HWND page =
          parent_ == nullptr ? nullptr : FindWindowExW(parent_, nullptr, page_class, nullptr);
      if (page != nullptr) {
        drag_onto_page(page, event.event == "DragInside" ? DragOrigin::page : DragOrigin::outside);
      }
    } else if (event.event == "PageResponds") {
      // Cleared before the waiting scripts are posted, so later ExecuteScript calls complete on
      // their own again. Nothing is posted when no script is waiting.
      hung_ = false;
      if (!scripts_waiting_.empty()) complete_scripts_later();
    } else if (event.event == "WindowCloseRequested") {
      // This event has no arguments of its own, so the handlers get null and nothing is read back.
      for (const auto& [token, handler] : window_close_requested_.snapshot()) {
        handler->Invoke(this, nullptr);
      }
    } else {
      // A misspelt event name ends here: it leaves a line in the log and the chain goes on with
      // the next event.
      log_call("script: unknown event " + event.event);
    }
  }

  // The action the handlers chose.
  int raise_certificate_error(const std::wstring& uri, int status) {
    // Shared by the scripted event and the engine. The script ignores the returned action, which
    // is logged in either case; the engine gets it as its answer.
    auto args = make_guarded<ServerCertificateErrorArgs>(uri, status);
    for (const auto& [token, handler] : server_certificate_error_detected_.snapshot()) {
      handler->Invoke(this, args.Get());
    }
    log_call("ServerCertificateErrorDetected action " +
             std::to_string(static_cast<int>(args->action())));
    return static_cast<int>(args->action());
  }

  // -------------------------------------------------------------------------------------------
  // Engine mode: the page of a real engine raises the events (engine_page.h).
 public:
  // What shows where the page is transparent, as with the runtime.
  void engine_background(COREWEBVIEW2_COLOR color) {
    // Does nothing without an engine; the controller's window then shows the colour by itself.
    if (engine_) engine_->set_background(color.R, color.G, color.B, color.A);
  }
  HRESULT start_engine(HWND view) {
    // The page gets this object as its event sink and the window to paint into. On failure engine_
    // stays empty and the reason goes to the log, since the caller sees only E_FAIL.
    auto page = EnginePage::open(*this, view);
    if (!page) {
      log_call("engine: " + page.error());
      return E_FAIL;
    }
    engine_ = std::move(*page);
    return S_OK;
  }

 private:
  // The page goes once the current event has been handled: the engine may be raising it.
  void drop_engine() {
    if (!engine_) return;
    // Detached at once, while the object itself is destroyed later. The empty closure exists only
    // to own the page until the message loop has run it, which puts the destruction outside the
    // engine's own calls.
    engine_->detach();
    // The move leaves engine_ null, so a second drop_engine, such as the one in the destructor
    // after a Close, returns at its first line.
    post_to_message_loop([gone = std::move(engine_)] {});
  }
  bool engine_events_wanted() {
    // The same test as in admit: once the host's calls are refused, the engine's events stop too.
    // A destroyed parent is noticed only here or in admit, so the engine is dropped on its first
    // event after that.
    if (closed_ || (parent_ != nullptr && IsWindow(parent_) == FALSE)) {
      drop_engine();
      return false;
    }
    return true;
  }

  // The engine asks before it navigates. A number lets the navigation go on and is the id to
  // complete it with later; nullopt stops it, because a handler cancelled or the web view is
  // closed.
  std::optional<UINT64> navigation_starting(const std::wstring& uri, bool user_initiated,
                                            std::optional<UINT64> redirect_of) override {
    if (!engine_events_wanted()) return std::nullopt;
    // A handler may release the host's last reference to the web view. This one keeps the object
    // alive until the method has finished; the other event methods do the same.
    ComPtr<WebView> self{this};
    log_call("raise NavigationStarting " + utf8(uri.c_str()) + (redirect_of ? " redirected" : ""));
    if (!start_navigation(uri, user_initiated ? TRUE : FALSE, redirect_of)) return std::nullopt;
    return redirect_of.value_or(navigation_id_);
  }
  // The id is the one navigation_starting gave out. For a cancelled navigation start_navigation
  // has already posted a completion.
  void navigation_completed(UINT64 id, bool success, int web_error_status) override {
    if (!engine_events_wanted()) return;
    ComPtr<WebView> self{this};
    log_call("raise NavigationCompleted");
    complete_navigation(id, success ? TRUE : FALSE, web_error_status);
  }
  void web_message_received(const std::wstring& source, bool is_string,
                            const std::wstring& text) override {
    if (!engine_events_wanted()) return;
    ComPtr<WebView> self{this};
    log_call("raise WebMessageReceived " + utf8(source.c_str()) + " " +
             (is_string ? "string " : "json ") + utf8(text.c_str()));
    // The same argument type as for a scripted message; here the engine says whether the text is a
    // plain string or JSON.
    auto args = make_guarded<WebMessageReceivedArgs>(
        source, PostedMessage{.is_string = is_string, .text = text});
    for (const auto& [token, handler] : web_message_received_.snapshot()) {
      handler->Invoke(this, args.Get());
    }
    log_call("WebMessageReceived handled");
  }
  void new_window_requested(const std::wstring& uri, bool user_initiated,
                            std::function<void(bool, bool)> decided) override {
    if (!engine_events_wanted()) return;
    ComPtr<WebView> self{this};
    log_call("raise NewWindowRequested " + utf8(uri.c_str()));
    auto args = make_guarded<NewWindowRequestedArgs>(uri, user_initiated ? TRUE : FALSE);
    // Set before the handlers run, because one may take a deferral and complete it on the spot,
    // which would run the epilogue before the loop has ended.
    args->on_decided(std::move(decided));
    for (const auto& [token, handler] : new_window_requested_.snapshot()) {
      handler->Invoke(this, args.Get());
    }
    args->handlers_returned();
  }
  void download_starting(const std::wstring& uri, const std::wstring& proposed_path,
                         std::function<void(bool, std::wstring)> decided) override {
    if (!engine_events_wanted()) return;
    ComPtr<WebView> self{this};
    log_call("raise DownloadStarting " + utf8(uri.c_str()));
    auto args = make_guarded<DownloadStartingArgs>(uri, proposed_path);
    // Must come before the loop for the same reason as in new_window_requested: the decision can
    // be final before the last handler returns.
    args->on_decided(std::move(decided));
    for (const auto& [token, handler] : download_starting_.snapshot()) {
      handler->Invoke(this, args.Get());
    }
    args->handlers_returned();
  }
  int server_certificate_error(const std::wstring& uri, int web_error_status) override {
    // With nobody left to ask, the page with the bad certificate is not loaded.
    if (!engine_events_wanted()) return COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL;
    ComPtr<WebView> self{this};
    log_call("raise ServerCertificateErrorDetected " + utf8(uri.c_str()) + " " +
             std::to_string(web_error_status));
    return raise_certificate_error(uri, web_error_status);
  }
  void renderer_unresponsive() override {
    if (!engine_events_wanted()) return;
    ComPtr<WebView> self{this};
    log_call("raise ProcessFailed");
    // hung_ is left alone, unlike in the scripted report: it holds back only completions the
    // double makes up itself, while here the engine answers each script when its page runs again.
    auto args = make_guarded<ProcessFailedArgs>(
        COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    for (const auto& [token, handler] : process_failed_.snapshot()) {
      handler->Invoke(this, args.Get());
    }
    log_call("ProcessFailed handled");
  }
  void renderer_exited() override {
    if (!engine_events_wanted()) return;
    ComPtr<WebView> self{this};
    // Goes through the scripted path, so the host sees the same sequence and log lines as from a
    // script. The argument is the numeric kind as text, which the branch parses back.
    raise(ScriptedEvent{
        .event = "ProcessFailed",
        .arguments = {std::to_string(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED)}});
  }
  void browser_exited() override {
    if (!engine_events_wanted()) return;
    ComPtr<WebView> self{this};
    // The browser behind the page is gone, so the page is let go before the handlers run. The
    // crash then takes the scripted path: the web view closes, ProcessFailed comes first and
    // BrowserProcessExited after it.
    drop_engine();
    raise(ScriptedEvent{.event = "BrowserCrash", .arguments = {"failed-first"}});
  }

  // Empty without an engine, and the test for that is what separates the two modes in the methods
  // above. Being shared, it can sit in the copyable std::function that drop_engine posts.
  std::shared_ptr<EnginePage> engine_;
  ComPtr<Settings> settings_ = [] {
    auto settings = make_guarded<Settings>();
    return settings;
  }();
  // One counter for the events of this web view, so a token given to the wrong remove method finds
  // nothing there instead of removing another handler.
  INT64 tokens_ = 0;
  int scripts_ = 0;
  Subscriptions<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
  Subscriptions<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested_;
  Subscriptions<ICoreWebView2WindowCloseRequestedEventHandler> window_close_requested_;
  Subscriptions<ICoreWebView2WebMessageReceivedEventHandler> web_message_received_;
  Subscriptions<ICoreWebView2DownloadStartingEventHandler> download_starting_;
  Subscriptions<ICoreWebView2ServerCertificateErrorDetectedEventHandler>
      server_certificate_error_detected_;
  Subscriptions<ICoreWebView2LaunchingExternalUriSchemeEventHandler> launching_external_uri_scheme_;
  Subscriptions<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  Subscriptions<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
  bool closed_ = false;
  HWND parent_ = nullptr;
  // The id of the latest navigation, 0 before the first. Only new navigations raise it.
  UINT64 navigation_id_ = 0;
  bool hung_ = false;
  // Completions owed to the host when no engine runs the scripts, in the order of the calls.
  std::vector<ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>> scripts_waiting_;
  std::function<void()> close_controller_;
  std::function<void()> browser_exited_;
};

// ---------------------------------------------------------------------------------------------
// Controller options and controller

class ControllerOptions : public DoubleObject<StubICoreWebView2ControllerOptions3> {
 public:
  // ICoreWebView2ControllerOptions up to the scripted version.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // Same scheme as for the web view: with controller_options_version 2 the third interface,
    // which carries the background colour, is refused and a host has to do without it.
    static const IID versions[] = {__uuidof(ICoreWebView2ControllerOptions),
                                   __uuidof(ICoreWebView2ControllerOptions2),
                                   __uuidof(ICoreWebView2ControllerOptions3)};
    for (int version = 0; version < 3; ++version) {
      if (iid == versions[version]) {
        if (version >= script().controller_options_version) break;
        return answer(iid, object, {iid});
      }
    }
    if (iid == IID_IUnknown) return answer(iid, object, {});
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override {
    log_call("ICoreWebView2ControllerOptions3::get_DefaultBackgroundColor");
    *color = background_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override {
    log_call("ICoreWebView2ControllerOptions3::put_DefaultBackgroundColor " + color_text(color));
    background_ = color;
    return S_OK;
  }
  [[nodiscard]] COREWEBVIEW2_COLOR background() const { return background_; }
  HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) override {
    log_call("ICoreWebView2ControllerOptions::get_ProfileName");
    *value = co_task_copy(profile_name_);
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_ProfileName(LPCWSTR value) override {
    log_call("ICoreWebView2ControllerOptions::put_ProfileName " + utf8(value));
    // Null is taken as an empty name, so describe and get_ProfileName have a string to work with.
    profile_name_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) override {
    log_call("ICoreWebView2ControllerOptions::get_IsInPrivateModeEnabled");
    *value = in_private_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) override {
    log_call("ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled " + flag(value));
    in_private_ = value;
    return S_OK;
  }

  // One line for the environment's log with what the host had set when it asked for the
  // controller; an untouched background reads "A 255 R 255 G 255 B 255".
  [[nodiscard]] std::string describe() const {
    return "private " + flag(in_private_) + " profile \"" + utf8(profile_name_.c_str()) +
           "\" background " + color_text(background_);
  }

 private:
  std::wstring profile_name_;
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};  // the runtime's default: white
  // The runtime's default is off; the double starts on so that a host which never sets it is
  // seen in the log.
  BOOL in_private_ = TRUE;
};

// The page's window. Until a page paints, the real runtime fills it with the controller's default
// background colour (white unless the host sets another); the double has no page, so its window
// always shows that colour. The colour is kept in the window's GWLP_USERDATA as a COLORREF.
LRESULT CALLBACK view_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      // OLE wants a drop target revoked before its window goes (Close, or the parent destroyed).
      revoke_page_drop_target(window);
      return 0;
    case WM_ERASEBKGND: {
      // The whole client area is filled, not only the invalid part, with the colour the controller
      // stored in the window. Reading it on each erase means a new colour needs only an
      // invalidation.
      RECT area{};
      GetClientRect(window, &area);
      const HBRUSH brush =
          CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
      FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
      // The brush is made anew for each erase, so it has to be deleted each time or the process
      // would collect GDI objects.
      DeleteObject(brush);
      // A nonzero answer tells Windows that the background is done and needs no erasing in
      // BeginPaint's data.
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Nothing is drawn, but the pair is needed: BeginPaint validates the area and sends the
      // erase message. Without it Windows would go on sending WM_PAINT.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Alpha is dropped, since a COLORREF has none. Red sits in the lowest byte: R 255, G 128, B 0
// gives 0x000080FF.
COLORREF colorref(const COREWEBVIEW2_COLOR& color) {
  return RGB(color.R, color.G, color.B);
}

// Owns the page's window and the web view, and ties their lives together: bounds, focus and colour
// act on the window, while Close and a browser crash end the web view as well. Most calls are
// refused by admit once the controller is closed, so the methods themselves need not test for it.
class Controller : public DoubleObject<StubICoreWebView2Controller4> {
 public:
  // The page's window shows `background` from the start, until a page paints.
  Controller(HWND parent, COREWEBVIEW2_COLOR background, std::function<void()> browser_exited)
      : parent_(parent), background_(background) {
    // The web view is made by its member initialiser, so it exists before this body. It learns the
    // parent first, as its admit tells a destroyed parent by this handle.
    web_view_->set_parent(parent);
    // The crash callback only sets the flag. The window stays until Close or the last release, so
    // the host still has a controller to clean up.
    web_view_->on_browser_crash([this] { closed_ = true; }, std::move(browser_exited));
    // The real runtime shows the page in a child window of the parent; so does the double.
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = view_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = page_class;
    // Only the first controller of the process really registers the class; later attempts fail
    // because it exists, and the result is not looked at.
    RegisterClassW(&window_class);
    // Created visible but with no extent, so nothing shows until put_Bounds gives it a size.
    view_ = CreateWindowExW(0, window_class.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                            parent, nullptr, window_class.hInstance, nullptr);
    if (view_ != nullptr) {
      SetWindowLongPtrW(view_, GWLP_USERDATA, colorref(background_));
      // The closure reads the flag each time it is asked, so put_AllowExternalDrop takes effect
      // without a new registration. It points at this controller and ends with the window, whose
      // WM_DESTROY revokes the target.
      register_page_drop_target(view_, [this] { return allow_external_drop_ != FALSE; });
    }
  }

  // A final release closes the controller, as with the runtime: the page's window goes with it.
  ~Controller() override {
    // After Close the handle is null, and after the parent's destruction the child window is
    // already gone; in both cases there is nothing left to destroy.
    if (view_ != nullptr && IsWindow(view_) != FALSE) DestroyWindow(view_);
  }

  // ICoreWebView2Controller up to the scripted version.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    static const IID versions[] = {
        __uuidof(ICoreWebView2Controller), __uuidof(ICoreWebView2Controller2),
        __uuidof(ICoreWebView2Controller3), __uuidof(ICoreWebView2Controller4)};
    for (int version = 0; version < 4; ++version) {
      if (iid == versions[version]) {
        // With controller_version 3, ICoreWebView2Controller4 is refused, and the host has no way
        // to set AllowExternalDrop.
        if (version >= script().controller_version) break;
        return answer(iid, object, {iid});
      }
    }
    if (iid == IID_IUnknown) return answer(iid, object, {});
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  // Once closed (Close, the parent window destroyed, a browser crash) every method but Close
  // fails.
  HRESULT admit(const char* method) {
    if (const HRESULT refused = DoubleObject::admit(method); FAILED(refused)) return refused;
    // The name is compared as text, since comparing the two char pointers would only compare
    // addresses. Close stays open so that a host can clean up after a crash or a lost parent, and
    // can call it twice.
    if ((closed_ || IsWindow(parent_) == FALSE) &&
        std::string_view{method} != "ICoreWebView2Controller::Close") {
      return refused_when_closed(method);
    }
    return S_OK;
  }
  // Engine mode: the web view's page on the test's browser, painted into the view window.
  HRESULT start_engine() { return web_view_->start_engine(view_); }

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
    log_call("ICoreWebView2Controller::get_IsVisible");
    *visible = visible_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    log_call("ICoreWebView2Controller::put_IsVisible " + flag(visible));
    // Asked before the value is stored, so a refused call leaves the visibility as it was.
    if (const HRESULT refused = refused_while_hidden("ICoreWebView2Controller::put_IsVisible");
        FAILED(refused)) {
      return refused;
    }
    visible_ = visible;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override {
    log_call("ICoreWebView2Controller::get_Bounds");
    *bounds = bounds_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    log_call("ICoreWebView2Controller::put_Bounds " + std::to_string(bounds.left) + " " +
             std::to_string(bounds.top) + " " + std::to_string(bounds.right) + " " +
             std::to_string(bounds.bottom));
    if (const HRESULT refused = refused_while_hidden("ICoreWebView2Controller::put_Bounds");
        FAILED(refused)) {
      return refused;
    }
    bounds_ = bounds;
    // Bounds hold two corners while MoveWindow takes a size: left 10, right 810 gives a width of
    // 800. bounds_ keeps the corners, so get_Bounds returns just what was set.
    if (view_ != nullptr) {
      MoveWindow(view_, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, TRUE);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    log_call("ICoreWebView2Controller::MoveFocus " + std::to_string(static_cast<int>(reason)));
    // The runtime's SetFocus is refused while the top-level window is disabled (a modal dialog)
    // or minimised.
    const HWND top = GetAncestor(parent_, GA_ROOT);
    // Refused for the host to handle, and the focus stays where it is. The test looks at the
    // top-level window, since that is the one a modal dialog disables.
    if (top != nullptr && (IsIconic(top) != FALSE || IsWindowEnabled(top) == FALSE)) {
      log_call("ICoreWebView2Controller::MoveFocus refused: E_INVALIDARG");
      return E_INVALIDARG;
    }
    if (view_ != nullptr) SetFocus(view_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    log_call("ICoreWebView2Controller::get_ParentWindow");
    *parent = parent_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    log_call("ICoreWebView2Controller::NotifyParentWindowPositionChanged");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    log_call("ICoreWebView2Controller::Close");
    // Set first, because destroying the window below sends messages, and a call that comes back in
    // meanwhile must already find the controller closed.
    closed_ = true;
    if (view_ != nullptr) DestroyWindow(view_);
    view_ = nullptr;
    // Empty on a second Close, which then only logs and returns S_OK.
    if (web_view_) {
      web_view_->close();
      // The first callback points at this controller and the second holds the environment. The
      // host may keep the web view beyond this point, so both are cleared to leave it no way back
      // to a controller that may be gone.
      web_view_->on_browser_crash({}, {});
    }
    // Gives up only the controller's reference; one held by the host keeps the object alive,
    // closed.
    web_view_.Reset();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override {
    log_call("ICoreWebView2Controller::get_CoreWebView2");
    if (web_view == nullptr) return E_POINTER;
    *web_view = nullptr;
    // web_view_ is set here, because only Close empties it and admit refuses this call afterwards.
    // With a scripted web_view_version of 0 the query fails and the pointer stays null.
    return web_view_->QueryInterface(IID_PPV_ARGS(web_view));
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override {
    log_call("ICoreWebView2Controller2::get_DefaultBackgroundColor");
    *color = background_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override {
    log_call("ICoreWebView2Controller2::put_DefaultBackgroundColor " + color_text(color));
    background_ = color;
    // In engine mode the page needs the colour too, for what shows through where it is
    // transparent; the window below gets it in both modes.
    if (web_view_) web_view_->engine_background(color);
    if (view_ != nullptr) {
      SetWindowLongPtrW(view_, GWLP_USERDATA, colorref(color));
      // The stored colour is used only on the next erase, and the TRUE asks for one.
      InvalidateRect(view_, nullptr, TRUE);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) override {
    log_call("ICoreWebView2Controller4::get_AllowExternalDrop");
    *value = allow_external_drop_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override {
    log_call("ICoreWebView2Controller4::put_AllowExternalDrop " + flag(value));
    allow_external_drop_ = value;
    return S_OK;
  }

 private:
  // What the runtime answers to put_Bounds and put_IsVisible while the top-level window is hidden
  // or minimised is not documented: accepted, or the script's failure.
  HRESULT refused_while_hidden(const char* method) const {
    // A successful reading ends the check at once, so the window's state matters only when the
    // script gives a failure.
    const HRESULT reading = script().hidden_parent_result;
    if (SUCCEEDED(reading)) return S_OK;
    const HWND top = GetAncestor(parent_, GA_ROOT);
    // Both must hold for the call to pass: visible and not minimised. A minimised window still
    // counts as visible for Windows, so IsWindowVisible alone would let it through.
    if (top == nullptr || (IsWindowVisible(top) != FALSE && IsIconic(top) == FALSE)) return S_OK;
    log_call(std::string{method} + " refused while hidden: " + hresult_text(reading));
    return reading;
  }

  HWND parent_;
  bool closed_ = false;
  HWND view_ = nullptr;
  RECT bounds_{};
  BOOL visible_ = TRUE;
  BOOL allow_external_drop_ = TRUE;
  COREWEBVIEW2_COLOR background_;
  // Made before the constructor's body runs, which is where the parent and the callbacks are
  // handed over.
  ComPtr<WebView> web_view_ = [] {
    auto web_view = make_guarded<WebView>();
    return web_view;
  }();
};

// ---------------------------------------------------------------------------------------------
// Environment

class Environment : public DoubleObject<StubICoreWebView2Environment10> {
 public:
  // A null folder is kept as an empty string, so get_UserDataFolder has text to copy.
  explicit Environment(LPCWSTR user_data_folder)
      : user_data_folder_(user_data_folder ? user_data_folder : L"") {}

  // The full range of versions is offered here; unlike for the other objects, the script has no
  // say in it.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object,
                  {__uuidof(ICoreWebView2Environment), __uuidof(ICoreWebView2Environment2),
                   __uuidof(ICoreWebView2Environment3), __uuidof(ICoreWebView2Environment4),
                   __uuidof(ICoreWebView2Environment5), __uuidof(ICoreWebView2Environment6),
                   __uuidof(ICoreWebView2Environment7), __uuidof(ICoreWebView2Environment8),
                   __uuidof(ICoreWebView2Environment9), __uuidof(ICoreWebView2Environment10)});
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    log_call("ICoreWebView2Environment::get_BrowserVersionString");
    *version = co_task_copy(L"130.0.2849.39");
    return *version ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(
      ICoreWebView2BrowserProcessExitedEventHandler* h, EventRegistrationToken* token) override {
    return browser_process_exited_.add("ICoreWebView2Environment5::add_BrowserProcessExited", h,
                                       token, tokens_);
  }
  HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) override {
    return browser_process_exited_.remove("ICoreWebView2Environment5::remove_BrowserProcessExited",
                                          token);
  }
  HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* folder) override {
    log_call("ICoreWebView2Environment7::get_UserDataFolder");
    *folder = co_task_copy(user_data_folder_);
    return *folder ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    log_call("ICoreWebView2Environment::CreateCoreWebView2Controller " + describe_window(parent));
    // Without options the page's window starts opaque white, the same colour an untouched
    // ControllerOptions carries.
    return create_controller(parent, COREWEBVIEW2_COLOR{255, 255, 255, 255}, handler);
  }
  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override {
    log_call("ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions");
    if (options == nullptr) return E_POINTER;
    *options = new Guarded<ControllerOptions>;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    // Only options this environment created are valid, as with the real runtime.
    const auto* ours = dynamic_cast<ControllerOptions*>(options);
    log_call("ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions " +
             describe_window(parent) + " " + (ours ? ours->describe() : "foreign options"));
    // Also the end for a null pointer, since dynamic_cast turns null into null. It is logged as
    // "foreign options" before the refusal.
    if (ours == nullptr) return E_INVALIDARG;
    return create_controller(parent, ours->background(), handler);
  }

 private:
  static std::string describe_window(HWND window) {
    if (!IsWindow(window)) return "parent not a window";
    // The origin of a client area is 0,0, so right and bottom are its width and height: "parent
    // client 1024x768".
    RECT client{};
    GetClientRect(window, &client);
    return "parent client " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
  }

  HRESULT create_controller(HWND parent, COREWEBVIEW2_COLOR background,
                            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    // These two refusals are the call's return value and the handler is not invoked. Later
    // failures go to the handler, after the call has returned S_OK.
    if (handler == nullptr) return E_POINTER;
    if (!IsWindow(parent)) return E_INVALIDARG;
    // Only on the creation thread: the flag needs no lock.
    static bool start_hold_applied = false;
    // Applied once per process, at the first request for a controller that passes the checks
    // above, so the scripted time runs from that request. A host that tries again after the
    // refusal does not start the hold anew.
    if (!start_hold_applied) {
      start_hold_applied = true;
      if (script().folder_held_at_start_ms != 0) {
        hold_user_data_folder(script().folder_held_at_start_ms);
      }
    }
    // The closure below holds this reference and so does the controller's exit callback, so the
    // environment outlives a host that lets go of it early.
    ComPtr<Environment> self{this};
    start_controller_creation(
        parent, handler,
        [parent, background,
         self](ICoreWebView2CreateCoreWebView2ControllerCompletedHandler& completed) {
          // The order of the checks is the order of precedence: a held folder, then the scripted
          // result, then the engine. ERROR_BUSY is 170, 0xAA, hence 0x800700AA. The state is read
          // now and not when the host asked.
          if (user_data_folder_held()) {
            log_call("controller creation completes with 0x800700AA (user data folder held)");
            completed.Invoke(HRESULT_FROM_WIN32(ERROR_BUSY), nullptr);
            return;
          }
          const HRESULT failure = script().controller_result;
          if (FAILED(failure)) {
            log_call("controller creation completes with " + hresult_text(failure));
            completed.Invoke(failure, nullptr);
            return;
          }
          // Built only when the creation is to succeed, since the constructor already puts a child
          // window into the host's parent.
          auto controller = make_guarded<Controller>(
              parent, background, [self] { self->raise_browser_process_exited(); });
          // Evaluated from left to right: start_engine runs only in engine mode. On failure the
          // controller is released on return, and its destructor takes the window away again.
          if (engine_mode() && FAILED(controller->start_engine())) {
            log_call("controller creation completes with 0x80004005 (no engine)");
            completed.Invoke(E_FAIL, nullptr);
            return;
          }
          log_call("controller creation completes");
          // The closure gives up its reference after this call; a handler that does not keep one
          // lets the controller close at once.
          completed.Invoke(S_OK, controller.Get());
        });
    return S_OK;
  }

  void raise_browser_process_exited() {
    log_call("raise BrowserProcessExited");
    auto args = make_guarded<BrowserProcessExitedArgs>();
    // Reached through the web view's crash callback. The environment is not closed by a crash, so
    // a handler can ask it for a new controller from here.
    for (const auto& [token, handler] : browser_process_exited_.snapshot()) {
      handler->Invoke(this, args.Get());
    }
    log_call("BrowserProcessExited handled");
  }

  std::wstring user_data_folder_;
  INT64 tokens_ = 0;
  Subscriptions<ICoreWebView2BrowserProcessExitedEventHandler> browser_process_exited_;
};

}  // namespace

// Guarded like the other objects, but returned as the plain interface, since the caller needs
// nothing more from it.
ComPtr<ICoreWebView2Environment> make_environment(LPCWSTR user_data_folder) {
  auto environment =
      abi::make_com_object<Guarded<Environment>, ICoreWebView2Environment>(user_data_folder);
  return environment;
}

// Read when the process lets the double go, to report deferrals that a host took and left
// unfinished.
int deferrals_outstanding() noexcept {
  return outstanding_deferrals;
}

}  // namespace larkomir::webview2::runtime_double
