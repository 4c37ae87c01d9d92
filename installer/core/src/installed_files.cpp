/*
 * Writes and reads the record of what an installation put in its folder, as text with a header,
 * one folder-created line and one line per file. record_text and parse_record share the prefixes
 * below, so a changed prefix makes earlier records unreadable. parse_record puts file names
 * through relative_file_path, which checks each path component with plain_file_name.
 */
#include "installer/installed_files.h"

#include "installer/text.h"

namespace larkomir::installer {
namespace {

constexpr std::string_view header = "larkomir-install-record 1";
constexpr std::string_view folder_created_line = "folder-created ";
constexpr std::string_view file_line = "file ";

}  // namespace

bool plain_file_name(std::wstring_view name) noexcept {
  if (name.empty() || name == L"." || name == L"..") return false;
  // Windows drops trailing dots and spaces, which would make "x." name "x".
  if (name.back() == L'.' || name.back() == L' ') return false;
  for (const wchar_t c : name) {
    if (c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' ||
        c == L'<' || c == L'>' || c == L'|') {
      return false;
    }
  }
  return true;
}

// Checks one component per pass, so "sub\a.dll" passes while "..\a.dll", "C:\a.dll" and "\a.dll"
// fail, the last on its empty first component.
bool relative_file_path(std::wstring_view path) noexcept {
  while (true) {
    const auto separator = path.find(L'\\');
    if (!plain_file_name(path.substr(0, separator))) return false;
    if (separator == std::wstring_view::npos) return true;
    path.remove_prefix(separator + 1);
  }
}

std::vector<std::wstring> parent_folders(std::wstring_view path) {
  std::vector<std::wstring> folders;
  // Goes from the deepest folder up: "a\b\c.txt" gives "a\b", then "a". The loop has to stop at
  // separator 0, since separator - 1 would wrap round and the search would start again from the
  // end.
  for (auto separator = path.rfind(L'\\'); separator != std::wstring_view::npos && separator > 0;
       separator = path.rfind(L'\\', separator - 1)) {
    folders.emplace_back(path.substr(0, separator));
  }
  return folders;
}

std::string record_text(const InstallRecord& record) {
  std::string text(header);
  text += "\n";
  text += folder_created_line;
  text += record.folder_created ? "yes\n" : "no\n";
  for (const auto& file : record.files) {
    text += file_line;
    text += utf8_from_wide(file);
    text += "\n";
  }
  return text;
}

std::expected<InstallRecord, std::string> parse_record(std::string_view text) {
  InstallRecord record;
  bool header_seen = false;
  bool folder_seen = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!header_seen) {
      if (line != header) return std::unexpected("not an installation record");
      header_seen = true;
    } else if (line.starts_with(folder_created_line) && !folder_seen) {
      const auto value = line.substr(folder_created_line.size());
      if (value != "yes" && value != "no") return std::unexpected("bad line: " + std::string(line));
      record.folder_created = value == "yes";
      folder_seen = true;
    } else if (line.starts_with(file_line)) {
      auto name = wide_from_utf8(line.substr(file_line.size()));
      // A name that cannot be converted, is not a plain relative path or is the record itself is
      // set aside in ignored, and the rest of the record stays usable.
      if (!name || !relative_file_path(*name) || *name == install_record_file_name) {
        record.ignored.emplace_back(line);
      } else {
        record.files.push_back(std::move(*name));
      }
    } else if (!line.empty()) {
      // A second folder-created line also ends up here, because its branch is taken only once;
      // blank lines after the header are skipped.
      return std::unexpected("bad line: " + std::string(line));
    }
  }
  if (!header_seen || !folder_seen) return std::unexpected("incomplete installation record");
  return record;
}

}  // namespace larkomir::installer
