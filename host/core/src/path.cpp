/*
 * Keeps a path in the platform's native string form and splits or joins it purely as text, without
 * touching the disk. The root helpers come first in the logic: they measure the prefix that
 * parent_path, filename and the join must not cut into. On Windows that prefix may be a drive or a
 * server name, while elsewhere the root name is always empty.
 */
#include "host/path.h"

#include "host/utf16.h"

namespace larkomir::host {
namespace {

#ifdef _WIN32
constexpr wchar_t preferred_separator = L'\\';
constexpr bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}
#else
constexpr char preferred_separator = '/';
constexpr bool is_separator(char c) {
  return c == '/';
}
#endif

}  // namespace

Path Path::from_utf8(std::string_view utf8) {
#ifdef _WIN32
  const std::u16string wide = to_utf16(utf8);
  // Copied unit by unit: char16_t and wchar_t are distinct types, though both hold 16 bits on
  // Windows.
  return Path(string_type(wide.begin(), wide.end()));
#else
  return Path(string_type(utf8));
#endif
}

std::string Path::utf8() const {
#ifdef _WIN32
  return to_utf8(std::u16string(native_.begin(), native_.end()));
#else
  return native_;
#endif
}

std::size_t Path::root_name_length() const noexcept {
#ifdef _WIN32
  // "C:"
  if (native_.size() >= 2 && native_[1] == L':') return 2;
  // "\\server", up to the separator before the share.
  if (native_.size() > 2 && is_separator(native_[0]) && is_separator(native_[1]) &&
      !is_separator(native_[2])) {
    // For "\\server\share" the scan stops at 8, so the share is not part of the root name.
    std::size_t end = 2;
    while (end < native_.size() && !is_separator(native_[end])) ++end;
    return end;
  }
#endif
  return 0;
}

// Adds the separators after the root name: "C:\dir" gives 3, "C:dir" gives 2.
std::size_t Path::root_length() const noexcept {
  std::size_t end = root_name_length();
  while (end < native_.size() && is_separator(native_[end])) ++end;
  return end;
}

bool Path::is_absolute() const noexcept {
  const std::size_t name = root_name_length();
  const bool root_separator = native_.size() > name && is_separator(native_[name]);
#ifdef _WIN32
  // Windows needs both parts: "\dir" lacks a drive and "C:dir" lacks the separator, so neither is
  // absolute.
  return name > 0 && root_separator;
#else
  return root_separator;
#endif
}

// "/a/b" becomes "/a" and "/a" becomes "/". With a trailing separator only that is removed:
// "/a/b/" gives "/a/b".
Path Path::parent_path() const {
  const std::size_t root = root_length();
  if (native_.size() == root) return *this;  // only a root, or empty
  std::size_t end = native_.size();
  while (end > root && !is_separator(native_[end - 1])) --end;  // drop the last component
  while (end > root && is_separator(native_[end - 1])) --end;   // and the separators before it
  return Path(native_.substr(0, end));
}

// The result is empty when the path ends in a separator. Stopping at the root name makes "C:a"
// give "a".
Path Path::filename() const {
  const std::size_t root = root_name_length();
  std::size_t start = native_.size();
  while (start > root && !is_separator(native_[start - 1])) --start;
  return Path(native_.substr(start));
}

Path operator/(const Path& directory, const Path& child) {
  const std::size_t child_name = child.root_name_length();
  const auto child_name_text = child.native_.substr(0, child_name);
  // A child that is absolute or names another drive replaces the directory: "C:\a" / "D:x" is
  // "D:x", but "C:\a" / "C:x" goes on to "C:\a\x".
  if (child.is_absolute() ||
      (child_name > 0 &&
       child_name_text != directory.native_.substr(0, directory.root_name_length()))) {
    return child;
  }
  const Path::string_type rest = child.native_.substr(child_name);
  if (!rest.empty() && is_separator(rest.front())) {
    // A root separator without a drive: the directory's drive, then the child's path.
    return Path(directory.native_.substr(0, directory.root_name_length()) + rest);
  }
  Path joined = directory;
  // No separator is added after a bare drive, since "C:" / "a" must stay the drive-relative "C:a".
  const bool only_root_name = directory.native_.size() == directory.root_name_length();
  if (!joined.native_.empty() && !only_root_name && !is_separator(joined.native_.back())) {
    joined.native_.push_back(preferred_separator);
  }
  joined.native_ += rest;
  return joined;
}

}  // namespace larkomir::host
