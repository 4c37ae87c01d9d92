#include "webview2/loader/core/absolute_path.h"

namespace larkomir::webview2::loader {
namespace {

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool is_drive_letter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

bool is_absolute_path(std::wstring_view path) {
  const bool unc = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
  // The size test comes first, so "C:" fails before path[2] is read.
  const bool drive_absolute =
      path.size() >= 3 && is_drive_letter(path[0]) && path[1] == L':' && is_separator(path[2]);
  return unc || drive_absolute;
}

}  // namespace larkomir::webview2::loader
