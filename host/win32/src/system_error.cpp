/*
 * Turns a Win32 error code or an HRESULT into UTF-8 text for messages.
 */
#include "host/win32/system_error.h"

#include <windows.h>

#include <string_view>

#include "win32_support/owners.h"
#include "win32_support/wide_text.h"

namespace larkomir::host::win32 {

std::string describe_system_error(std::uint32_t code) {
  wchar_t* buffer = nullptr;  // LocalAlloc'd by FormatMessageW
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Owns the buffer from here, so it is freed even if a conversion throws; the view below must not
  // outlive it.
  const win32_support::UniqueLocalMemory owner(buffer);
  std::string text;
  if (buffer != nullptr) {
    std::wstring_view message(buffer, length);
    // System messages usually end in a line break, which would split the caller's text.
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
      message.remove_suffix(1);
    }
    text = win32_support::to_utf8(message);
  }
  // A code that Windows has no text for still gives something readable, such as "error 12345".
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

}  // namespace larkomir::host::win32
