// UTF-8 ⇄ UTF-16 for the texts that cross the WebView2 interfaces, and the owner of the strings the
// runtime hands out.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace larkomir::webview2 {

// Ill-formed input becomes U+FFFD in both directions (MultiByteToWideChar and WideCharToMultiByte
// without MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS); nothing is cut short.
[[nodiscard]] std::wstring to_wide(std::string_view utf8);
[[nodiscard]] std::string to_utf8(std::wstring_view utf16);

// A string the runtime allocated with CoTaskMemAlloc and handed over through an LPWSTR*
// out-parameter: freed with CoTaskMemFree when the owner ends.
class CoTaskString {
 public:
  CoTaskString() = default;
  CoTaskString(const CoTaskString&) = delete;
  CoTaskString& operator=(const CoTaskString&) = delete;
  ~CoTaskString() { CoTaskMemFree(text_); }

  // For the out-parameter; frees what was held before.
  [[nodiscard]] LPWSTR* put() noexcept {
    CoTaskMemFree(text_);
    text_ = nullptr;
    return &text_;
  }
  [[nodiscard]] LPCWSTR get() const noexcept { return text_; }
  // Empty for a null string.
  [[nodiscard]] std::string utf8() const {
    return text_ == nullptr ? std::string{} : to_utf8(text_);
  }

 private:
  LPWSTR text_ = nullptr;
};

// A CoTaskMemAlloc copy, for the getters of objects we hand to the runtime (it frees them);
// nullptr when out of memory.
[[nodiscard]] LPWSTR co_task_copy(std::wstring_view text) noexcept;

}  // namespace larkomir::webview2
