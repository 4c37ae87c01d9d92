// The download a DownloadStarting offers: its address and the result path its arguments set.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// Stands for a download that stays in progress: get_State gives one fixed answer and Cancel does
// no more than log. The result path is a string shared with the DownloadStartingArgs that creates
// this object, so get_ResultFilePath reports whatever put_ResultFilePath last stored there, and
// the string outlives those arguments if a caller keeps the operation.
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
    // A null copy is reported as out of memory; otherwise the caller owns the string and frees it
    // with CoTaskMemFree.
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
    log_call("ICoreWebView2DownloadOperation::get_ResultFilePath");
    *path = co_task_copy(*result_file_path_);
    return *path ? S_OK : E_OUTOFMEMORY;
  }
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
  // Const on this side only: the operation reads the path, while the arguments hold the same
  // string writable.
  std::shared_ptr<const std::wstring> result_file_path_;  // as the event's arguments set it
};

}  // namespace larkomir::webview2::runtime_double
