// An exception thrown at each kind of place where Windows or the WebView2 runtime calls our code:
// a runtime callback (COM), a window procedure, a task the event loop runs, a thread's entry. Each
// must be caught there, reported through the logging facade and answered as the caller expects;
// an escape would end the process (std::terminate), so reaching the report is part of the test.
#include <windows.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "event_loop.h"
#include "host/logging.h"
#include "host_window.h"
#include "test_report.h"
#include "thread_runner.h"
#include "webview2/abi/com_callback.h"
#include "win32_thread_runner.h"

namespace {

using larkomir::test_report::expect;

// Receives the message of every record logged while main's sink is set. It is global because that
// sink captures nothing; each test function clears it before it counts or searches.
std::vector<std::string> warnings;

// Compares the whole message, so the place named in front of the exception's text is checked too.
bool warned(const std::string& text) {
  for (const auto& warning : warnings) {
    if (warning == text) return true;
  }
  return false;
}

// Memory running out has an HRESULT of its own and must keep it; any other exception is answered
// with E_UNEXPECTED.
void runtime_callbacks() {
  struct Row {
    const char* name;
    bool out_of_memory;
    HRESULT expected;
  };
  for (const Row& row :
       {Row{"out of memory", true, E_OUTOFMEMORY}, Row{"another exception", false, E_UNEXPECTED}}) {
    // Cleared for each row, so that exactly one warning per callback can be demanded. After the
    // loop, the list holds the report of the last row, the one that throws "callback failed".
    warnings.clear();
    auto handler = larkomir::webview2::abi::make_callback<
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        [&row](HRESULT, LPCWSTR) -> HRESULT {
          if (row.out_of_memory) throw std::bad_alloc();
          throw std::runtime_error("callback failed");
        });
    expect(handler->Invoke(S_OK, L"1") == row.expected,
           std::string{"runtime callback, "} + row.name + ": not answered as a failure");
    expect(warnings.size() == 1, std::string{"runtime callback, "} + row.name + ": not reported");
  }
  expect(warned("WebView2 callback: callback failed"),
         "runtime callback: report without its place");
}

// Throws from the close request alone. The other two events do nothing, so destroying the window
// at the end of the test adds no second exception.
class ThrowingSink final : public larkomir::host::WindowEventSink {
 public:
  void close_requested(larkomir::host::WindowId) override {
    throw std::runtime_error("close failed");
  }
  void destroyed(larkomir::host::WindowId) override {}
  void session_ending() override {}
};

void window_procedure() {
  warnings.clear();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The class has to be registered before a window of it can be created.
  expect(larkomir::host::win32::HostWindow::register_class(instance),
         "window procedure: class refused");
  // Declared before the window, so it is destroyed after it and can still receive the events of
  // the window's end.
  ThrowingSink sink;
  larkomir::host::WindowSpec spec;
  spec.title = "boundary";
  auto window = larkomir::host::win32::HostWindow::create(instance, 1, spec, std::nullopt, sink);
  expect(window.has_value(), "window procedure: window not created");
  // expect() records a failure and goes on, so the function has to leave by itself before it uses
  // a window that is not there.
  if (!window) return;
  const auto handle = static_cast<HWND>((*window)->native_handle());
  // The window belongs to this thread, so SendMessageW calls the procedure directly and returns
  // when it is done; no message loop is needed.
  SendMessageW(handle, WM_CLOSE, 0, 0);
  expect(warned("main window procedure: close failed"), "window procedure: throw not reported");
  // The default handling of WM_CLOSE destroys the window. That it still exists shows that the
  // message was not passed on after the throw.
  expect(IsWindow(handle) != FALSE, "window procedure: the window went without the host asking");
}

void posted_tasks() {
  warnings.clear();
  auto loop = larkomir::host::win32::Win32EventLoop::create(GetModuleHandleW(nullptr));
  expect(loop.has_value(), "posted task: loop not created");
  if (!loop) return;
  // Both tasks are queued before the loop runs. The first one throws; the second one ends the
  // loop, and its 7 has to come back from run(), which proves that the loop survived the first.
  bool next_ran = false;
  (*loop)->post([] { throw std::runtime_error("task failed"); });
  (*loop)->post([&] {
    next_ran = true;
    (*loop)->quit(7);
  });
  expect((*loop)->run() == 7, "posted task: the loop did not run on to the next task");
  expect(next_ran, "posted task: the task after the throw never ran");
  expect(warned("posted task: task failed"), "posted task: throw not reported");
}

void thread_entry() {
  warnings.clear();
  larkomir::win32::Win32ThreadRunner runner;
  // The body throws before it has a value to hand back, so the caller gets an error in place of
  // the int. The stack is 1 << 20 bytes, 1 MiB.
  const auto result =
      larkomir::run_on_thread(runner, larkomir::ThreadSpec{1 << 20, "boundary"},
                              []() -> int { throw std::runtime_error("configuration failed"); });
  expect(!result && result.error() == "the thread ended without a result",
         "thread entry: the start did not end as for a thread without a result");
  expect(warned("configuration thread: configuration failed"), "thread entry: throw not reported");
}

}  // namespace

// The sink must be in place before the first test, since the tests read the reports from it. It is
// taken away before main returns, so that nothing logged later reaches a list that is destroyed at
// exit.
int main() {
  larkomir::host::log::set_sink(
      [](const larkomir::host::log::Record& record) { warnings.emplace_back(record.message); });
  runtime_callbacks();
  window_procedure();
  posted_tasks();
  thread_entry();
  larkomir::host::log::set_sink({});
  return larkomir::test_report::print();
}
