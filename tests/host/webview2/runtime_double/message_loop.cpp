/*
 * Runs deferred work on the thread that owns a hidden message-only window, one queued item for
 * each posted message. Work with a condition sits in a second list, which a timer polls; once its
 * condition holds, it joins the end of the first queue and does not run on the spot. Both lists
 * are plain statics without a lock, so callers must stay on the thread that first created the
 * window and must pump its messages.
 */
#include "message_loop.h"

#include <windows.h>

#include <deque>
#include <utility>
#include <vector>

namespace larkomir::webview2::runtime_double {
namespace {

constexpr UINT run_pending_message = WM_APP + 1;
constexpr UINT_PTR waiting_timer = 1;
constexpr UINT waiting_period_ms = 50;

std::deque<std::function<void()>>& pending() {
  static std::deque<std::function<void()>> work;
  return work;
}

struct Waiting {
  std::function<bool()> ready;
  std::function<void()> work;
};

std::vector<Waiting>& waiting() {
  static std::vector<Waiting> work;
  return work;
}

// Hands the work whose condition now holds to the loop, in the order it was posted.
void check_waiting(HWND window) {
  // Posting only queues, so no work can add to this list while it is being walked. Items not yet
  // ready keep their order.
  auto& all = waiting();
  std::vector<Waiting> still;
  for (auto& item : all) {
    if (item.ready()) {
      post_to_message_loop(std::move(item.work));
    } else {
      still.push_back(std::move(item));
    }
  }
  all = std::move(still);
  if (all.empty()) KillTimer(window, waiting_timer);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == waiting_timer) {
    check_waiting(window);
    return 0;
  }
  if (message != run_pending_message) return DefWindowProcW(window, message, wparam, lparam);
  if (pending().empty()) return 0;
  // Taken off the queue before it runs: the work may post more, or pump messages itself, and a
  // nested dispatch must find the next item and not this one again.
  auto work = std::move(pending().front());
  pending().pop_front();
  work();
  return 0;
}

// A message-only window of the calling thread: posted messages keep their order.
HWND message_window() {
  // Created on first use, which makes the first calling thread the one that runs the work.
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

void post_when_ready(std::function<bool()> ready, std::function<void()> work) {
  waiting().push_back(Waiting{std::move(ready), std::move(work)});
  // The same timer id restarts the existing timer, so one timer serves the whole list.
  SetTimer(message_window(), waiting_timer, waiting_period_ms, nullptr);
}

}  // namespace larkomir::webview2::runtime_double
