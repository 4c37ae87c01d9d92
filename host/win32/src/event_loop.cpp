#include "event_loop.h"

#include <algorithm>
#include <utility>

#include "host/win32/system_error.h"
#include "win32_support/boundary.h"

namespace larkomir::host::win32 {
namespace {

constexpr wchar_t task_window_class[] = L"LarkomirTaskWindow";
constexpr UINT run_task_message = WM_APP + 1;

Error runtime_error(std::string_view what) {
  return Error(ErrorKind::runtime,
               std::string(what) + ": " + describe_system_error(GetLastError()));
}

}  // namespace

std::expected<std::unique_ptr<Win32EventLoop>, Error> Win32EventLoop::create(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = task_window_procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = task_window_class;
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return std::unexpected(runtime_error("cannot register the event loop's window class"));
  }

  std::unique_ptr<Win32EventLoop> loop(new Win32EventLoop());
  // COM and OLE for the whole run, on this (the main) thread, before any window, dialog or notice:
  // WebView2 needs a single-threaded apartment, drag and drop needs OLE, and the missing-runtime
  // notice's link goes through the shell. Uninitialised when the loop goes, after its queued tasks
  // (which may hold engine objects) are released.
  if (const HRESULT result = loop->ole_.initialize(); FAILED(result)) {
    // RPC_E_CHANGED_MODE: the thread is already a multi-threaded apartment.
    return std::unexpected(
        Error(ErrorKind::runtime, "cannot initialise OLE on the main thread: " +
                                      describe_system_error(static_cast<DWORD>(result))));
  }
  loop->task_window_ = CreateWindowExW(0, task_window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                       nullptr, instance, nullptr);
  if (loop->task_window_ == nullptr) {
    return std::unexpected(runtime_error("cannot create the event loop's window"));
  }
  SetWindowLongPtrW(loop->task_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(loop.get()));
  return loop;
}

Win32EventLoop::~Win32EventLoop() {
  if (task_window_ != nullptr) {
    SetWindowLongPtrW(task_window_, GWLP_USERDATA, 0);
    DestroyWindow(task_window_);
  }
}

void Win32EventLoop::post(std::function<void()> task) {
  // A task that throws is reported and dropped; the loop goes on with the next.
  auto guarded = [task = std::move(task)] { win32_support::task_boundary("posted task", task); };
  if (tasks_.push(std::move(guarded))) wake_up();
}

// A refused post (a full message queue) leaves the tasks queued: the next post tries again, and
// run() runs them after its next message.
void Win32EventLoop::wake_up() {
  if (PostMessageW(task_window_, run_task_message, 0, 0) == FALSE) tasks_.wake_up_failed();
}

int Win32EventLoop::run() {
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);  // WM_QUIT
    if (got == -1) return 0;  // no window or message is wrong: nothing more will come
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (tasks_.stalled()) tasks_.run();
  }
}

void Win32EventLoop::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  const UINT_PTR id = next_timer_++;
  const auto milliseconds = static_cast<UINT>(std::max<std::chrono::milliseconds::rep>(
      USER_TIMER_MINIMUM,
      std::min<std::chrono::milliseconds::rep>(delay.count(), USER_TIMER_MAXIMUM)));
  timed_.emplace(id, std::move(task));
  // Refused: the task runs with the next posted ones rather than never.
  if (SetTimer(task_window_, id, milliseconds, nullptr) == 0) {
    post(std::move(timed_.at(id)));
    timed_.erase(id);
  }
}

void Win32EventLoop::run_timer(UINT_PTR id) {
  KillTimer(task_window_, id);
  const auto found = timed_.find(id);
  if (found == timed_.end()) return;
  auto task = std::move(found->second);
  timed_.erase(found);
  if (task) win32_support::task_boundary("timed task", task);
}

void Win32EventLoop::quit(int exit_code) {
  PostQuitMessage(exit_code);
}

LRESULT CALLBACK Win32EventLoop::task_window_procedure(HWND window, UINT message, WPARAM wparam,
                                                       LPARAM lparam) {
  if (message == run_task_message) {
    if (auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      loop->tasks_.run();
    }
    return 0;
  }
  if (message == WM_TIMER) {
    if (auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      loop->run_timer(static_cast<UINT_PTR>(wparam));
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace larkomir::host::win32
