// Where our code is called by something that cannot take a C++ exception: a COM method we
// implement (the runtime's callbacks among them), a window procedure, a task the event loop runs,
// a thread's entry. Each runs its body through the helper for its kind; an exception that escapes
// the body (out of memory, in practice) is reported as a warning through the logging facade, as
// far as that still works, and the caller gets the answer it expects for a failure.
#pragma once

#include <windows.h>

#include <new>
#include <string_view>
#include <utility>

namespace larkomir::win32_support {

// The warning for the exception being handled, which reached `place`: call it from a catch
// handler only. Never throws.
void report_escaped_exception(std::string_view place) noexcept;

// COM methods and the runtime's callbacks: the body's HRESULT; E_OUTOFMEMORY when it ran out of
// memory, E_UNEXPECTED for any other exception.
template <typename Body>
[[nodiscard]] HRESULT com_boundary(std::string_view place, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    report_escaped_exception(place);
    return E_OUTOFMEMORY;
  } catch (...) {
    report_escaped_exception(place);
    return E_UNEXPECTED;
  }
}

// Window procedures: the body's result; after an exception, 0, the message taken as handled with
// nothing done. DefWindowProcW is no fallback: its default would act on what our handler failed to
// decide (for WM_CLOSE, destroy the window).
template <typename Body>
[[nodiscard]] LRESULT window_procedure_boundary(std::string_view place, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    report_escaped_exception(place);
    return 0;
  }
}

// Tasks and thread entries, whose caller takes no result: whether the body ran to its end.
template <typename Body>
bool task_boundary(std::string_view place, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    report_escaped_exception(place);
    return false;
  }
}

}  // namespace larkomir::win32_support
