// What an installation of ours consists of: the fixed names of its files and the record, written
// at install time into the installation's folder, of the files the setup put there and whether it
// created the folder. The uninstaller removes only what the record lists, and the folder only
// when the setup created it and it is empty then.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace larkomir::installer {

inline constexpr std::wstring_view program_file_name = L"Larkomir.exe";
inline constexpr std::wstring_view uninstaller_file_name = L"uninstall.exe";
inline constexpr std::wstring_view install_record_file_name = L"larkomir-install.txt";
// Where the setup installs when the chosen folder holds files of others.
inline constexpr std::wstring_view own_subfolder_name = L"Larkomir";

struct InstallRecord {
  bool folder_created = false;
  // Files inside the installation's folder, as plain names or relative paths of plain names
  // joined by backslashes (a runtime folder of ours), the record's own name not among them.
  std::vector<std::wstring> files;
  // File lines read back that name no plain file of the folder (a record edited to reach outside
  // it): passed over, for the log.
  std::vector<std::string> ignored;

  bool operator==(const InstallRecord&) const = default;
};

// A plain name inside one folder: no separators, no drive or stream colon, not "." or "..".
[[nodiscard]] bool plain_file_name(std::wstring_view name) noexcept;

// Plain names joined by single backslashes: a file inside one folder or its subfolders, never
// outside it.
[[nodiscard]] bool relative_file_path(std::wstring_view path) noexcept;

// The folders a relative path passes through, deepest first ("a\b\c" gives "a\b", "a").
[[nodiscard]] std::vector<std::wstring> parent_folders(std::wstring_view path);

// The record as UTF-8 text, one fact a line.
[[nodiscard]] std::string record_text(const InstallRecord& record);

// The record read back. A file line whose path is not a relative path of plain names (a record
// edited to reach outside its folder) is passed over and kept in `ignored`, so that one bad line
// neither blocks the uninstall nor makes the folder look like someone else's; a record without its
// header or folder line, or with a line of another kind, is not a record of ours.
[[nodiscard]] std::expected<InstallRecord, std::string> parse_record(std::string_view text);

}  // namespace larkomir::installer
