#include "download_names.h"

#include <windows.h>

#include <array>
#include <set>
#include <string_view>

namespace larkomir::webview2::runtime_double {
namespace {

// Chromium gives up numbering after this many and names the file by the time instead; the double
// stops at the last number (no test downloads a hundred files of one name).
constexpr int most_numbered = 100;

std::set<std::wstring>& reserved() {
  static std::set<std::wstring> paths;
  return paths;
}

// Chromium treats these as the second part of a double extension when what precedes them is a
// short extension of its own ("archive.tar.gz").
bool is_double_extension_suffix(std::wstring_view extension) {
  static constexpr std::array<std::wstring_view, 9> suffixes = {
      L"bz", L"bz2", L"gz", L"lz", L"lzma", L"lzo", L"xz", L"z", L"zst"};
  for (const auto suffix : suffixes) {
    if (extension.size() != suffix.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
      same = same && towlower(extension[i]) == suffix[i];
    }
    if (same) return true;
  }
  return false;
}

// Where the extension starts (its dot), or the name's end.
std::size_t extension_start(const std::wstring& name) {
  const auto last = name.rfind(L'.');
  if (last == std::wstring::npos || last == 0) return name.size();
  if (is_double_extension_suffix(std::wstring_view{name}.substr(last + 1))) {
    const auto before = name.rfind(L'.', last - 1);
    if (before != std::wstring::npos && before != 0 && last - before - 1 >= 1 &&
        last - before - 1 <= 4) {
      return before;
    }
  }
  return last;
}

bool exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "name (n).ext" of "name.ext" (n > 0), Chromium's uniquifier.
std::wstring numbered_download_name(const std::wstring& name, int number) {
  const std::size_t at = extension_start(name);
  return name.substr(0, at) + L" (" + std::to_wstring(number) + L")" + name.substr(at);
}

}  // namespace

std::wstring reserve_download_path(const std::wstring& folder, const std::wstring& suggested_name) {
  std::wstring prefix = folder;
  if (!prefix.empty() && prefix.back() != L'\\') prefix += L'\\';
  std::wstring path = prefix + suggested_name;
  for (int number = 1; number <= most_numbered && (exists(path) || reserved().contains(path));
       ++number) {
    path = prefix + numbered_download_name(suggested_name, number);
  }
  reserved().insert(path);
  return path;
}

void release_download_path(const std::wstring& path) {
  reserved().erase(path);
}

}  // namespace larkomir::webview2::runtime_double
