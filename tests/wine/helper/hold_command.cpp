#include "hold_command.h"

#include <windows.h>

#include <string>

#include "json_writer.h"

namespace larkomir::test_helper {
namespace {

// Nothing the tests do takes longer; a forgotten stop file cannot keep the helper for ever.
constexpr ULONGLONG longest_hold_ms = 10 * 60 * 1000;

bool stop_requested(const std::wstring& stop_file) {
  return GetFileAttributesW(stop_file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HWND create_window(const std::wstring& title) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"LarkomirTestHelperWindow";
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, window_class.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                0, 0, 300, 200, nullptr, nullptr, window_class.hInstance, nullptr);
  if (window != nullptr) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
  }
  return window;
}

}  // namespace

int hold(std::span<const std::wstring_view> args) {
  if (args.size() != 3) return 2;
  const std::wstring kind(args[0]);
  const std::wstring name(args[1]);
  const std::wstring stop_file(args[2]);

  HANDLE object = nullptr;
  HWND window = nullptr;
  if (kind == L"mutex") {
    object = CreateMutexW(nullptr, FALSE, name.c_str());
  } else if (kind == L"event") {
    object = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  } else if (kind == L"file") {
    // As a scanner or an indexer holds a file: readable by others, not writable, not deletable.
    object = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (object == INVALID_HANDLE_VALUE) object = nullptr;
  } else if (kind == L"reading") {
    // As the shell reads a shortcut or a program's icon: deletable by others, but a deleted file
    // keeps its name in its folder until it is let go.
    object = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (object == INVALID_HANDLE_VALUE) object = nullptr;
  } else if (kind == L"window") {
    window = create_window(name);
  } else {
    return 2;
  }
  const DWORD error = GetLastError();
  const bool ready = object != nullptr || window != nullptr;
  JsonWriter{}.flag("ready", ready).number("last_error", error).print();
  if (!ready) return 1;

  const ULONGLONG deadline = GetTickCount64() + longest_hold_ms;
  while (!stop_requested(stop_file) && GetTickCount64() < deadline) {
    // Keep a held window responsive while waiting.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (window != nullptr) DestroyWindow(window);
  if (object != nullptr) CloseHandle(object);
  return 0;
}

}  // namespace larkomir::test_helper
