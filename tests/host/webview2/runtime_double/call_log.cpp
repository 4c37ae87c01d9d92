/*
 * Appends timestamped lines to the log file and converts strings for it and for callers. log_call
 * holds no state between calls: it looks up the path, opens, writes and closes each time, and
 * gives up silently on failure. not_implemented builds its line and passes it to log_call.
 */
#include "call_log.h"

#include <cstdio>
#include <cstring>

namespace larkomir::webview2::runtime_double {

void log_call(std::string_view line) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LARKOMIR_WEBVIEW2_DOUBLE_LOG", path, MAX_PATH);
  // Zero means unset or empty; MAX_PATH or more is the size needed, with no usable path in the
  // buffer.
  if (length == 0 || length >= MAX_PATH) return;
  // Append access without general write access puts each write at the current end of the file,
  // even with other handles open.
  const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  char time[32];
  std::snprintf(time, sizeof time, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ\t", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  std::string text{time};
  text += line;
  text += '\n';
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

HRESULT not_implemented(const char* method, std::initializer_list<std::string> arguments) {
  std::string line{method};
  for (const auto& argument : arguments) line += " " + argument;
  log_call(line + " E_NOTIMPL");
  return E_NOTIMPL;
}

std::string utf8(LPCWSTR text) {
  if (text == nullptr) return "(null)";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The -1 length counts the terminator: "abc" gives 4, trimmed to 3 below, while 1 is empty text
  // and 0 a failure.
  if (size <= 1) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  result.resize(static_cast<std::size_t>(size - 1));
  return result;
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

LPWSTR co_task_copy(std::wstring_view text) {
  // The view need not be null-terminated, so room for a terminator is added: "ab" takes 6 bytes.
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  return copy;
}

}  // namespace larkomir::webview2::runtime_double
