// SourceChanged's arguments: whether the web view's new Source belongs to a new document, or to
// the same one moved within itself (a fragment, history.pushState).
#pragma once

#include <windows.h>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

class SourceChangedArgs : public DoubleObject<StubICoreWebView2SourceChangedEventArgs> {
 public:
  explicit SourceChangedArgs(bool new_document) : new_document_(new_document) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2SourceChangedEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override {
    log_call("ICoreWebView2SourceChangedEventArgs::get_IsNewDocument");
    if (value == nullptr) return E_POINTER;
    *value = new_document_ ? TRUE : FALSE;
    return S_OK;
  }

 private:
  bool new_document_;
};

}  // namespace larkomir::webview2::runtime_double
