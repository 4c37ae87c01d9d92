// The main thread's Win32 message loop, with a message-only window that runs posted tasks.
#pragma once

#include <windows.h>

#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <memory>

#include "host/error.h"
#include "host/platform.h"
#include "host/task_queue.h"
#include "win32_support/owners.h"

namespace larkomir::host::win32 {

class Win32EventLoop final : public EventLoop {
 public:
  // Registers the task window's class and creates the window; a runtime error when Windows
  // refuses either.
  [[nodiscard]] static std::expected<std::unique_ptr<Win32EventLoop>, Error> create(
      HINSTANCE instance);
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;
  ~Win32EventLoop() override;

  void post(std::function<void()> task) override;
  [[nodiscard]] int run() override;
  void quit(int exit_code) override;
  void post_after(std::chrono::milliseconds delay, std::function<void()> task) override;

 private:
  Win32EventLoop() = default;
  static LRESULT CALLBACK task_window_procedure(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam);
  void wake_up();
  void run_timer(UINT_PTR id);

  win32_support::OleInitialization ole_;  // first in, last out: after every task and the window
  HWND task_window_ = nullptr;
  // Tasks live here, not in the messages that announce them, so that none leaks when the loop
  // ends with tasks still queued.
  TaskQueue tasks_;
  // Delayed tasks by their timer's id on the task window.
  std::map<UINT_PTR, std::function<void()>> timed_;
  UINT_PTR next_timer_ = 1;
};

}  // namespace larkomir::host::win32
