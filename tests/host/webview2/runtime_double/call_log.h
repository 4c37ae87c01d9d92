// The runtime double's record of every call it receives, one UTF-8 line per call, appended to the
// file that LARKOMIR_WEBVIEW2_DOUBLE_LOG names (nothing is written when it is unset). Each line is
// written and the file closed at once, so the record survives a process that ends abruptly.
// Each line starts with the time it was written, UTC with milliseconds, and a tab
// ("2027-01-04T01:45:12.345Z\tICoreWebView2::Reload"), so that a long run can be read as a
// timeline; readers that only want the calls drop what precedes the first tab.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace larkomir::webview2::runtime_double {

void log_call(std::string_view line);

// Records "<method> <arguments...> E_NOTIMPL": a call the double does not implement.
HRESULT not_implemented(const char* method, std::initializer_list<std::string> arguments);

// Text for the log: UTF-8, "(null)" for a null pointer.
[[nodiscard]] std::string utf8(LPCWSTR text);
[[nodiscard]] std::wstring wide(std::string_view text);
[[nodiscard]] std::string hresult_text(HRESULT result);

// A CoTaskMemAlloc copy, as the runtime hands out strings; nullptr when out of memory.
[[nodiscard]] LPWSTR co_task_copy(std::wstring_view text);

}  // namespace larkomir::webview2::runtime_double
