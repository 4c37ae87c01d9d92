#include "controller_creation.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <utility>

#include "call_log.h"
#include "engine_endpoint.h"
#include "message_loop.h"
#include "script.h"

namespace larkomir::webview2::runtime_double {
namespace {

using Microsoft::WRL::ComPtr;

constexpr UINT_PTR subclass_id = 0x4C44;  // the double's one subclass on a parent window
// How long a creation waits for a browser that is being started (then it fails, unreachable).
constexpr ULONGLONG engine_start_limit_ms = 30'000;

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
  // Engine mode: a browser the test is starting again (after a kill, on the same profile) has no
  // endpoint yet; the creation waits for it, as the runtime's waits for its new browser process.
  const bool engine_starting = engine_mode() && !engine_endpoint_published();
  if (release_file.empty() && !engine_starting) {
    post_to_message_loop(std::move(finish));
    return;
  }
  if (!release_file.empty())
    log_call("controller creation waits for " + utf8(release_file.c_str()));
  if (engine_starting) log_call("controller creation waits for the engine's endpoint");
  const ULONGLONG engine_deadline = GetTickCount64() + engine_start_limit_ms;
  post_when_ready(
      [release_file, pending, engine_deadline] {
        if (pending->finished) return true;
        const bool released = release_file.empty() ||
                              GetFileAttributesW(release_file.c_str()) != INVALID_FILE_ATTRIBUTES;
        const bool engine_ready =
            !engine_mode() || engine_endpoint_published() || GetTickCount64() >= engine_deadline;
        return released && engine_ready;
      },
      std::move(finish));
}

}  // namespace larkomir::webview2::runtime_double
