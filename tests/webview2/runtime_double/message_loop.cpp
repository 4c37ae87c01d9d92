/*
 * Defers work to a message loop: each post queues a callable and sends one message to a hidden
 * window, whose procedure runs the callable at the front. The queue has no lock and the window
 * belongs to the thread that posts first, so that thread must do the posting and dispatch
 * messages.
 */
#include "message_loop.h"

#include <windows.h>

#include <deque>
#include <utility>

namespace larkomir::webview2::runtime_double {
namespace {

constexpr UINT run_pending_message = WM_APP + 1;

std::deque<std::function<void()>>& pending() {
  static std::deque<std::function<void()>> work;
  return work;
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != run_pending_message) return DefWindowProcW(window, message, wparam, lparam);
  if (pending().empty()) return 0;
  // Taken off the queue before it runs, so work that posts more or pumps messages itself cannot
  // meet the same item again.
  auto work = std::move(pending().front());
  pending().pop_front();
  work();
  return 0;
}

// A message-only window of the calling thread: posted messages keep their order.
HWND message_window() {
  static const HWND window = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"LarkomirWebView2RuntimeDouble";
    RegisterClassW(&window_class);
    return CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           window_class.hInstance, nullptr);
  }();
  return window;
}

}  // namespace

void post_to_message_loop(std::function<void()> work) {
  pending().push_back(std::move(work));
  PostMessageW(message_window(), run_pending_message, 0, 0);
}

}  // namespace larkomir::webview2::runtime_double
