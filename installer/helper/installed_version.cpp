/*
 * Gathers version texts from the per-user uninstall key in the registry and from the version
 * resource of the program file in each folder. Each reader returns an empty string when its source
 * is missing or unreadable, so one failed lookup does not stop the others. The registry's text
 * comes first in the list.
 */
#include "installed_version.h"

#include <windows.h>

#include <cwchar>

#include "installer/installation.h"
#include "installer/installed_files.h"
#include "installer/version_guard.h"
#include "uninstall_entry.h"
#include "win32_support/owners.h"
#include "win32_support/wide_text.h"

namespace larkomir::installer::helper {
namespace {

std::string entry_version() {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, uninstall_key().c_str(), 0, KEY_QUERY_VALUE, &opened) !=
      ERROR_SUCCESS) {
    return {};
  }
  const larkomir::win32_support::UniqueKey key(opened);
  // A value that needs more than these 64 characters makes the query fail and reads as empty.
  std::wstring value(64, L'\0');
  DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), L"DisplayVersion", nullptr, &type,
                       reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  // Registry strings may lack a terminator, so byte count and first null both bound the text:
  // "1.2.3" stored with its null is 12 bytes, 6 characters, cut to 5.
  value.resize(wcsnlen(value.c_str(), std::min<std::size_t>(value.size(), size / sizeof(wchar_t))));
  return larkomir::win32_support::to_utf8(value);
}

std::string program_version(const std::wstring& folder) {
  const auto file = path_in(folder, program_file_name);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return {};
  std::string data(size, '\0');
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return {};
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  // fixed points into data, so data must stay alive and unchanged until the numbers are read.
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) ||
      fixed == nullptr || fixed_size < sizeof(VS_FIXEDFILEINFO)) {
    return {};
  }
  return version_text({HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                       HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)});
}

}  // namespace

std::vector<std::string> installed_versions(const std::vector<std::wstring>& folders) {
  std::vector<std::string> versions{entry_version()};
  for (const auto& folder : folders) {
    // An empty folder adds no element, so positions in the result need not match those in folders.
    if (!folder.empty()) versions.push_back(program_version(folder));
  }
  return versions;
}

}  // namespace larkomir::installer::helper
