#include "host/inside_folder.h"

#include <string>

#include "host/utf16.h"

namespace larkomir::host {
namespace {

constexpr bool is_separator(char16_t c) {
  return c == u'\\' || c == u'/';
}

// The simple upper case of the letters a Russian or English path holds; every other unit as it is.
constexpr char16_t folded(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);  // а … я
  if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 0x50);  // ѐ … џ (ё among them)
  return c;
}

// "\\?\C:\…" names the same file as "C:\…" (the device form of "\\?\UNC\…" stays as it is).
std::u16string_view without_long_prefix(std::u16string_view path) {
  constexpr std::u16string_view prefix = u"\\\\?\\";
  if (path.starts_with(prefix) && path.size() > prefix.size() + 1 &&
      path[prefix.size() + 1] == u':') {
    path.remove_prefix(prefix.size());
  }
  return path;
}

}  // namespace

bool inside_folder(std::string_view file, std::string_view folder) {
  const std::u16string file_units = to_utf16(file);
  const std::u16string folder_units = to_utf16(folder);
  const std::u16string_view path = without_long_prefix(file_units);
  std::u16string_view base = without_long_prefix(folder_units);
  while (!base.empty() && is_separator(base.back())) base.remove_suffix(1);
  if (base.empty() || path.size() <= base.size() + 1) return false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const bool same =
        is_separator(base[i]) ? is_separator(path[i]) : folded(base[i]) == folded(path[i]);
    if (!same) return false;
  }
  return is_separator(path[base.size()]);
}

}  // namespace larkomir::host
