/*
 * Keeps the UI thread's id in one atomic, since calls may come from several threads. Windows gives
 * no thread the id 0, so 0 stands for "not bound yet" and admits everyone.
 */
#include "thread_affinity.h"

#include <atomic>
#include <string>

#include "call_log.h"

namespace larkomir::webview2::runtime_double {
namespace {

std::atomic<DWORD> ui_thread{0};

}  // namespace

void bind_to_calling_thread() noexcept {
  ui_thread = GetCurrentThreadId();
}

HRESULT admit_calling_thread(const char* method) {
  const DWORD owner = ui_thread;
  if (owner == 0 || owner == GetCurrentThreadId()) return S_OK;
  log_call(std::string{method} + " called from another thread -> " +
           hresult_text(RPC_E_WRONG_THREAD));
  return RPC_E_WRONG_THREAD;
}

}  // namespace larkomir::webview2::runtime_double
