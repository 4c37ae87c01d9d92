#include "controller_creation.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <utility>

#include "call_log.h"
#include "message_loop.h"
#include "script.h"

namespace larkomir::webview2::runtime_double {
namespace {

using Microsoft::WRL::ComPtr;

constexpr UINT_PTR subclass_id = 0x4C44;  // the double's one subclass on a parent window

struct Pending {
  HWND parent;
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> handler;
  // Dropped with the handler when the creation ends: neither may keep what it holds (the
  // environment) alive while a wait that will never end still refers to the creation.
  std::function<void(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler&)> complete;
  bool finished = false;
};

// Held by the parent's subclass until the creation ends or the parent is gone.
using PendingReference = std::shared_ptr<Pending>;

LRESULT CALLBACK parent_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                  UINT_PTR id, DWORD_PTR data) {
  auto* reference = reinterpret_cast<PendingReference*>(data);
  if (message == WM_DESTROY && !(*reference)->finished) {
    (*reference)->finished = true;
    log_call("controller creation completes with E_ABORT inside DestroyWindow of its parent");
    auto handler = std::move((*reference)->handler);
    (*reference)->complete = nullptr;
    handler->Invoke(E_ABORT, nullptr);
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, parent_procedure, id);
    delete reference;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

void start_controller_creation(
    HWND parent, ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> handler,
    std::function<void(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler&)> complete) {
  auto pending =
      std::make_shared<Pending>(Pending{parent, std::move(handler), std::move(complete)});
  auto* reference = new PendingReference(pending);
  if (SetWindowSubclass(parent, parent_procedure, subclass_id,
                        reinterpret_cast<DWORD_PTR>(reference)) == FALSE) {
    delete reference;
    reference = nullptr;
  }
  auto finish = [pending, reference] {
    if (pending->finished) return;  // aborted with its parent
    pending->finished = true;
    if (reference != nullptr) {
      RemoveWindowSubclass(pending->parent, parent_procedure, subclass_id);
      delete reference;
    }
    auto completed = std::move(pending->handler);
    const auto run = std::move(pending->complete);
    run(*completed.Get());
  };
  const std::wstring& release_file = script().controller_release_file;
  if (release_file.empty()) {
    post_to_message_loop(std::move(finish));
    return;
  }
  log_call("controller creation waits for " + utf8(release_file.c_str()));
  post_when_ready(
      [release_file, pending] {
        return pending->finished ||
               GetFileAttributesW(release_file.c_str()) != INVALID_FILE_ATTRIBUTES;
      },
      std::move(finish));
}

}  // namespace larkomir::webview2::runtime_double
