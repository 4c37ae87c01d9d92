// WebMessageReceived's arguments: the document's address and the message as the page posted it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// A message as the page posted it: a string (postMessage("…")) or any other value, held as JSON.
struct PostedMessage {
  bool is_string = true;
  std::wstring text;  // the string itself, or the value's JSON
};

// JSON string literal of `text` (RFC 8259), as the runtime hands a posted string to
// get_WebMessageAsJson.
[[nodiscard]] std::wstring json_quoted(std::wstring_view text);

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

}  // namespace larkomir::webview2::runtime_double
