// DownloadStarting's arguments: the download, the handlers' decision (cancel, handled, the result
// path) and its deferral.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "call_log.h"
#include "deferral.h"
#include "describe.h"
#include "double_object.h"
#include "download_operation.h"
#include "generated/stubs.h"
#include "make_guarded.h"

namespace larkomir::webview2::runtime_double {

// Collects what the event's handlers decide and reports it through one callback, handed to
// deferrable_ at construction. The put methods only store values; the callback reads them when it
// runs, so changes made before then count, and it logs them before calling decided_. on_decided
// therefore has to come before that moment, or the decision is logged and goes no further. The
// handled flag is logged but not passed on.
class DownloadStartingArgs : public DoubleObject<StubICoreWebView2DownloadStartingEventArgs> {
 public:
  DownloadStartingArgs(std::wstring uri, std::wstring proposed_path)
      : result_file_path_(std::make_shared<std::wstring>(std::move(proposed_path))),
        deferrable_([this] {
          log_call("DownloadStarting cancel " + flag(cancel_) + " handled " + flag(handled_) +
                   " path " + utf8(result_file_path_->c_str()));
          // Any nonzero BOOL counts as a cancel: put_Cancel(2) is stored and read back as 2, yet
          // arrives here as true. The path goes by value, so the receiver's copy is unaffected by
          // later writes.
          if (decided_) decided_(cancel_ != FALSE, *result_file_path_);
        }) {
    operation_ = make_guarded<DownloadOperation>(std::move(uri), result_file_path_);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2DownloadStartingEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
    log_call("ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation");
    // CopyTo adds a reference for the caller to release; repeated calls hand out the same
    // operation.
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
    // Null is refused before the shared string is touched, so the earlier path stays. The
    // assignment below writes into the existing string instead of making a new one, because
    // operation_ holds the same pointer and would otherwise keep reporting the old path.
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
  Microsoft::WRL::ComPtr<DownloadOperation> operation_;
  BOOL cancel_ = FALSE;
  BOOL handled_ = FALSE;
  // Declared last, so destroyed first, while the members its callback reads still exist.
  Deferrable deferrable_;
};

}  // namespace larkomir::webview2::runtime_double
