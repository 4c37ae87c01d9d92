/*
 * Implements the COM methods of the fake engine objects. Getters answer from constants or from
 * what the constructor was given, and strings leave through copy_out as fresh copies. Setters
 * return S_OK and only record the call in public vectors or counters, which a test can read
 * afterwards; nothing recorded feeds back into a getter. QueryInterface hands the accepted
 * interface IDs to the shared answer helper, and WebView alone first narrows them by a version
 * limit.
 */
#include "fake_engine.h"

namespace larkomir::webview2::engine::test {
namespace {

// Replaces *out with a newly made copy, so the caller never holds a pointer into a fake's own
// string. A null out gives E_POINTER, and a copy that comes back null is reported as
// E_OUTOFMEMORY.
HRESULT copy_out(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = runtime_double::co_task_copy(text);
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace

HRESULT NavigationArgs::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2NavigationStartingEventArgs)});
}
HRESULT NavigationArgs::get_Uri(LPWSTR* uri) {
  // A missing URI fails before the out pointer is looked at, so *uri keeps its old value. An empty
  // string still counts as present and goes on to copy_out.
  if (!uri_) return E_FAIL;
  return copy_out(*uri_, uri);
}
HRESULT NavigationArgs::put_Cancel(BOOL cancel) {
  // Appended rather than overwritten, so repeated calls and their order stay visible.
  cancels.push_back(cancel);
  return S_OK;
}

HRESULT Deferral::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2Deferral)});
}
HRESULT Deferral::Complete() {
  // A count rather than a flag, so completing twice can be told from completing once.
  ++completions;
  return S_OK;
}

HRESULT WindowFeatures::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2WindowFeatures)});
}
// The getters of this class describe one fixed window, 400 wide and 300 high at left 10, top 20.
// They write through value unconditionally, so it must not be null.
HRESULT WindowFeatures::get_HasPosition(BOOL* value) {
  *value = TRUE;
  return S_OK;
}
HRESULT WindowFeatures::get_HasSize(BOOL* value) {
  *value = TRUE;
  return S_OK;
}
HRESULT WindowFeatures::get_Left(UINT32* value) {
  *value = 10;
  return S_OK;
}
HRESULT WindowFeatures::get_Top(UINT32* value) {
  *value = 20;
  return S_OK;
}
HRESULT WindowFeatures::get_Height(UINT32* value) {
  *value = 300;
  return S_OK;
}
HRESULT WindowFeatures::get_Width(UINT32* value) {
  *value = 400;
  return S_OK;
}

HRESULT NewWindowArgs::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2NewWindowRequestedEventArgs)});
}
HRESULT NewWindowArgs::get_Uri(LPWSTR* uri) {
  if (!uri_) return E_FAIL;
  return copy_out(*uri_, uri);
}
HRESULT NewWindowArgs::put_NewWindow(ICoreWebView2*) {
  // The window pointer is neither kept nor given a reference; only the number of calls is known
  // afterwards.
  ++new_windows;
  return S_OK;
}
HRESULT NewWindowArgs::put_Handled(BOOL value) {
  handled.push_back(value);
  return S_OK;
}
HRESULT NewWindowArgs::GetDeferral(ICoreWebView2Deferral** out) {
  if (out == nullptr) return E_POINTER;
  // Repeated calls reach the same Deferral member, so its completions can be read through these
  // args.
  return deferral->QueryInterface(IID_PPV_ARGS(out));
}
HRESULT NewWindowArgs::get_WindowFeatures(ICoreWebView2WindowFeatures** out) {
  if (out == nullptr) return E_POINTER;
  return features->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT DownloadOperation::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2DownloadOperation)});
}
HRESULT DownloadOperation::get_Uri(LPWSTR* uri) {
  return copy_out(L"https://app.larkomir.ru/files/report.pdf", uri);
}

HRESULT DownloadArgs::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2DownloadStartingEventArgs)});
}
// Unlike GetDeferral, this creates a new object on each call and keeps no pointer to it.
HRESULT DownloadArgs::get_DownloadOperation(ICoreWebView2DownloadOperation** out) {
  if (out == nullptr) return E_POINTER;
  *out = new DownloadOperation;
  return S_OK;
}
HRESULT DownloadArgs::put_Cancel(BOOL cancel) {
  cancels.push_back(cancel);
  return S_OK;
}
HRESULT DownloadArgs::get_ResultFilePath(LPWSTR* path) {
  // The answer stays the constructor's path even after put_ResultFilePath, which only records what
  // it is given.
  if (!proposed_) return E_FAIL;
  return copy_out(*proposed_, path);
}
HRESULT DownloadArgs::put_ResultFilePath(LPCWSTR path) {
  // A std::wstring must not be built from a null pointer, so null is stored as the text "(null)".
  result_paths.emplace_back(path == nullptr ? L"(null)" : path);
  return S_OK;
}
HRESULT DownloadArgs::put_Handled(BOOL value) {
  handled.push_back(value);
  return S_OK;
}

HRESULT WebMessageArgs::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2WebMessageReceivedEventArgs)});
}
HRESULT WebMessageArgs::get_Source(LPWSTR* source) {
  return copy_out(source_, source);
}
HRESULT WebMessageArgs::TryGetWebMessageAsString(LPWSTR* text) {
  // Checked here as well as in copy_out, because the branch without text writes through the
  // pointer itself.
  if (text == nullptr) return E_POINTER;
  if (!text_) {
    *text = nullptr;
    return E_INVALIDARG;  // what the runtime answers for a message that is not a string
  }
  return copy_out(*text_, text);
}

HRESULT CertificateErrorArgs::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2ServerCertificateErrorDetectedEventArgs)});
}
HRESULT CertificateErrorArgs::put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION action) {
  actions.push_back(action);
  return S_OK;
}

HRESULT ExternalLaunchArgs::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2LaunchingExternalUriSchemeEventArgs)});
}
HRESULT ExternalLaunchArgs::put_Cancel(BOOL cancel) {
  cancels.push_back(cancel);
  return S_OK;
}

HRESULT AcceleratorKeyArgs::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object, {__uuidof(ICoreWebView2AcceleratorKeyPressedEventArgs)});
}
HRESULT AcceleratorKeyArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) {
  *kind = kind_;
  return S_OK;
}
HRESULT AcceleratorKeyArgs::get_VirtualKey(UINT* key) {
  *key = virtual_key_;
  return S_OK;
}
HRESULT AcceleratorKeyArgs::get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) {
  // Fails before the first write, so the caller's status is left as it was.
  if (unreadable_) return E_FAIL;
  *status = {};
  // The struct was just zeroed, so RepeatCount and possibly IsMenuKeyDown are the only fields that
  // end up non-zero.
  status->RepeatCount = 1;
  status->IsMenuKeyDown = alt_ ? TRUE : FALSE;
  return S_OK;
}
HRESULT AcceleratorKeyArgs::put_Handled(BOOL handled) {
  handled_puts.push_back(handled);
  return S_OK;
}

HRESULT WebView::QueryInterface(REFIID iid, void** object) {
  // Position carries the meaning: index 0 is version 1 and index 17 is version 18. A new entry
  // must go at the end, with the loop bound raised to match.
  static const IID versions[] = {
      __uuidof(ICoreWebView2),    __uuidof(ICoreWebView2_2),  __uuidof(ICoreWebView2_3),
      __uuidof(ICoreWebView2_4),  __uuidof(ICoreWebView2_5),  __uuidof(ICoreWebView2_6),
      __uuidof(ICoreWebView2_7),  __uuidof(ICoreWebView2_8),  __uuidof(ICoreWebView2_9),
      __uuidof(ICoreWebView2_10), __uuidof(ICoreWebView2_11), __uuidof(ICoreWebView2_12),
      __uuidof(ICoreWebView2_13), __uuidof(ICoreWebView2_14), __uuidof(ICoreWebView2_15),
      __uuidof(ICoreWebView2_16), __uuidof(ICoreWebView2_17), __uuidof(ICoreWebView2_18)};
  for (int version = 1; version <= 18; ++version) {
    if (iid == versions[version - 1]) {
      // Leaves the loop for the refusal below. With newest_ at 3, a request for ICoreWebView2_4
      // matches at version 4, breaks here, is not IUnknown, and ends with a null object and
      // E_NOINTERFACE.
      if (version > newest_) break;
      return answer(iid, object, {iid});
    }
  }
  // IUnknown has no place in the table and is answered whatever newest_ is.
  if (iid == IID_IUnknown) return answer(iid, object, {});
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}
HRESULT WebView::PostWebMessageAsString(LPCWSTR) {
  // The text is dropped; only the JSON variant keeps what was posted.
  ++posted_strings;
  return S_OK;
}
HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  posted_json.emplace_back(json == nullptr ? L"(null)" : json);
  return S_OK;
}

}  // namespace larkomir::webview2::engine::test

namespace larkomir::webview2::engine::test {

// The whole interface chain is listed, with no version limit like WebView's, so an older
// controller cannot be imitated here.
HRESULT Controller::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object,
                {__uuidof(ICoreWebView2Controller), __uuidof(ICoreWebView2Controller2),
                 __uuidof(ICoreWebView2Controller3), __uuidof(ICoreWebView2Controller4)});
}

// Each environment version is listed by its own ID, as a request is matched by exact ID and not by
// inheritance from the newest one.
HRESULT Environment::QueryInterface(REFIID iid, void** object) {
  return answer(iid, object,
                {__uuidof(ICoreWebView2Environment), __uuidof(ICoreWebView2Environment2),
                 __uuidof(ICoreWebView2Environment3), __uuidof(ICoreWebView2Environment4),
                 __uuidof(ICoreWebView2Environment5), __uuidof(ICoreWebView2Environment6),
                 __uuidof(ICoreWebView2Environment7), __uuidof(ICoreWebView2Environment8),
                 __uuidof(ICoreWebView2Environment9), __uuidof(ICoreWebView2Environment10)});
}

}  // namespace larkomir::webview2::engine::test
