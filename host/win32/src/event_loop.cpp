#include "event_loop.h"

#include <utility>

#include "host/win32/system_error.h"
#include "win32_support/boundary.h"

namespace host::win32 {
namespace {

constexpr wchar_t kTaskWindowClass[] = L"LarkomirTaskWindow";
constexpr UINT kRunTaskMessage = WM_APP + 1;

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
  window_class.lpszClassName = kTaskWindowClass;
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return std::unexpected(runtime_error("cannot register the event loop's window class"));
  }

  std::unique_ptr<Win32EventLoop> loop(new Win32EventLoop());
  loop->task_window_ = CreateWindowExW(0, kTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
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
  tasks_.push_back(std::move(task));
  PostMessageW(task_window_, kRunTaskMessage, 0, 0);
}

void Win32EventLoop::run_next_task() {
  if (tasks_.empty()) return;
  // Taken off the queue first: the task may post further tasks.
  auto task = std::move(tasks_.front());
  tasks_.pop_front();
  if (task) task();
}

int Win32EventLoop::run() {
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);  // WM_QUIT
    if (got == -1) return 0;  // no window or message is wrong: nothing more will come
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32EventLoop::quit(int exit_code) {
  PostQuitMessage(exit_code);
}

LRESULT CALLBACK Win32EventLoop::task_window_procedure(HWND window, UINT message, WPARAM wparam,
                                                       LPARAM lparam) {
  if (message == kRunTaskMessage) {
    if (auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      // A task that throws is reported and dropped; the loop goes on with the next.
      larkomir::win32::task_boundary("posted task", [loop] { loop->run_next_task(); });
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace host::win32
