// A file-system path in the platform's own encoding: UTF-16 (wchar_t) on Windows, bytes elsewhere.
// It does the little path arithmetic the host needs (join, parent, last component) with
// std::filesystem::path's rules, without std::filesystem, whose Windows implementation brings
// libstdc++'s locale and stream machinery into the executable.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <utility>

namespace larkomir::host {

class Path {
 public:
#ifdef _WIN32
  using value_type = wchar_t;
#else
  using value_type = char;
#endif
  using string_type = std::basic_string<value_type>;

  Path() = default;
  // Implicit, as std::filesystem::path's: a native string or literal stands for a path.
  Path(string_type native) : native_(std::move(native)) {}
  Path(const value_type* native) : native_(native) {}

  // A UTF-8 text as a path, on every platform (no ANSI code page on Windows).
  [[nodiscard]] static Path from_utf8(std::string_view utf8);

  [[nodiscard]] const string_type& native() const noexcept {
    return native_;
  }
  [[nodiscard]] const value_type* c_str() const noexcept {
    return native_.c_str();
  }
  // The path as UTF-8, for messages; on Windows an unpaired surrogate becomes U+FFFD.
  [[nodiscard]] std::string utf8() const;

  [[nodiscard]] bool empty() const noexcept {
    return native_.empty();
  }
  // Windows: a drive or server name and a root separator ("C:\x", "\\server\share"); elsewhere a
  // leading "/".
  [[nodiscard]] bool is_absolute() const noexcept;
  // Everything before the last component, separators before it dropped (the root kept): "/a/b" ->
  // "/a", "/a" -> "/", "a" -> "".
  [[nodiscard]] Path parent_path() const;
  // The last component; empty when the path ends in a separator.
  [[nodiscard]] Path filename() const;

  // `child` after `directory` with one separator between them; an absolute `child` (or, on
  // Windows, one on another drive) replaces `directory`, and a child with a root separator but no
  // drive keeps only the directory's drive.
  friend Path operator/(const Path& directory, const Path& child);

  friend bool operator==(const Path&, const Path&) = default;
  friend auto operator<=>(const Path&, const Path&) = default;

 private:
  // The length of the drive or server name at the start (Windows only; 0 elsewhere).
  [[nodiscard]] std::size_t root_name_length() const noexcept;
  // The length of the root name and the root separators after it.
  [[nodiscard]] std::size_t root_length() const noexcept;

  string_type native_;
};

}  // namespace larkomir::host
