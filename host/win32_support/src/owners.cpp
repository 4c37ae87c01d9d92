/*
 * Converts and creates COM-allocated strings, keeping the null and out-of-memory cases apart from
 * ordinary text.
 */
#include "win32_support/owners.h"

#include <cstring>

#include "win32_support/wide_text.h"

namespace larkomir::win32_support {

std::string CoTaskString::utf8() const {
  return get() == nullptr ? std::string{} : to_utf8(get());
}

LPWSTR co_task_copy(std::wstring_view text) noexcept {
  // One extra unit for the terminator, since a view need not end in one.
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  return copy;
}

}  // namespace larkomir::win32_support
