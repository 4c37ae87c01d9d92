// Owners of the Windows handles the program holds, one per kind: each releases its handle when it
// goes, so no layer calls a release function by hand.
#pragma once

#include <objbase.h>
#include <ole2.h>
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace larkomir::win32_support {

// Calls `release` on a handle that is not null.
template <auto release>
struct Release {
  template <typename Handle>
  void operator()(Handle handle) const noexcept {
    release(handle);
  }
};

template <typename Handle, auto release>
using UniqueHandleOf = std::unique_ptr<std::remove_pointer_t<Handle>, Release<release>>;

using UniqueIcon = UniqueHandleOf<HICON, &DestroyIcon>;
using UniqueBrush = UniqueHandleOf<HBRUSH, &DeleteObject>;
using UniqueBitmap = UniqueHandleOf<HBITMAP, &DeleteObject>;
using UniqueFont = UniqueHandleOf<HFONT, &DeleteObject>;
using UniqueKey = UniqueHandleOf<HKEY, &RegCloseKey>;
using UniqueModule = UniqueHandleOf<HMODULE, &FreeLibrary>;
// Memory from LocalAlloc (FormatMessageW's FORMAT_MESSAGE_ALLOCATE_BUFFER).
using UniqueLocalMemory = UniqueHandleOf<HLOCAL, &LocalFree>;
// A kernel object handle whose failure value is null (threads, mutexes, events).
using UniqueHandle = UniqueHandleOf<HANDLE, &CloseHandle>;

// A file handle from CreateFileW, whose failure value is INVALID_HANDLE_VALUE rather than null.
class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(HANDLE handle) noexcept : handle_(handle) {}
  UniqueFile(UniqueFile&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  ~UniqueFile() { close(); }

  [[nodiscard]] HANDLE get() const noexcept { return handle_; }
  [[nodiscard]] explicit operator bool() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
  void close() noexcept {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A window's device context from GetDC, given back with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  [[nodiscard]] HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Memory that a Windows or COM function allocated with CoTaskMemAlloc and handed over through an
// out-parameter: freed with CoTaskMemFree when the owner goes.
template <typename T>
class CoTaskMemory {
 public:
  CoTaskMemory() = default;
  CoTaskMemory(const CoTaskMemory&) = delete;
  CoTaskMemory& operator=(const CoTaskMemory&) = delete;
  ~CoTaskMemory() { CoTaskMemFree(memory_); }

  // For the out-parameter; frees what was held before.
  [[nodiscard]] T** put() noexcept {
    CoTaskMemFree(memory_);
    memory_ = nullptr;
    return &memory_;
  }
  [[nodiscard]] T* get() const noexcept { return memory_; }

 private:
  T* memory_ = nullptr;
};

// A string that Windows or the WebView2 runtime allocated and handed over through an LPWSTR*
// out-parameter.
class CoTaskString : public CoTaskMemory<wchar_t> {
 public:
  // Empty for a null string.
  [[nodiscard]] std::string utf8() const;
};

// A CoTaskMemAlloc copy, for the getters of objects we hand to the runtime (it frees them);
// nullptr when out of memory.
[[nodiscard]] LPWSTR co_task_copy(std::wstring_view text) noexcept;

// OLE on this thread (OleInitialize) while the owner lives, when initialize() succeeded; OLE drag
// and drop needs it, and it makes the thread a single-threaded apartment.
class OleInitialization {
 public:
  OleInitialization() = default;
  OleInitialization(const OleInitialization&) = delete;
  OleInitialization& operator=(const OleInitialization&) = delete;
  ~OleInitialization() {
    if (initialized_) OleUninitialize();
  }
  [[nodiscard]] HRESULT initialize() noexcept {
    const HRESULT result = OleInitialize(nullptr);
    initialized_ = SUCCEEDED(result);
    return result;
  }

 private:
  bool initialized_ = false;
};

}  // namespace larkomir::win32_support
