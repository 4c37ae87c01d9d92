// The window features of a NewWindowRequested: fixed, those of a window.open() without features.
#pragma once

#include <windows.h>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// Answers with constants, so whoever reads the features sees a popup that asked for nothing: no
// position, no size, zero coordinates and every bar shown. Each getter writes its name to the call
// log before it fills the out parameter.
class WindowFeatures : public DoubleObject<StubICoreWebView2WindowFeatures> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2WindowFeatures)});
  }
// The name is pasted into the method and also turned into text, which keeps the log entry and the
// getter in step: HasSize gives get_HasSize and logs "ICoreWebView2WindowFeatures::get_HasSize".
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

}  // namespace larkomir::webview2::runtime_double
