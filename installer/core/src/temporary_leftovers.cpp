/*
 * Tells whether a folder was left by an earlier run: it must have been quiet long enough, then
 * have either the parking prefix or a plug-in folder's name and the helper inside.
 */
#include "installer/temporary_leftovers.h"

#include <cwctype>

namespace larkomir::installer {
namespace {

// NSIS's plug-in folder: "ns", then letters and digits, then ".tmp".
bool nsis_plugin_folder_name(std::wstring_view name) noexcept {
  if (name.size() <= 6 || !name.starts_with(L"ns") || !name.ends_with(L".tmp")) return false;
  // For nsA1.tmp the count is 8 - 6 = 2, which leaves A1.
  for (const wchar_t c : name.substr(2, name.size() - 6)) {
    if (!std::iswalnum(static_cast<wint_t>(c))) return false;
  }
  return true;
}

}  // namespace

bool leftover_of_ours(const TemporaryFolder& folder) noexcept {
  if (folder.since_written < leftover_quiet_time) return false;
  if (folder.name.starts_with(parking_folder_prefix)) return true;
  return folder.holds_helper && nsis_plugin_folder_name(folder.name);
}

}  // namespace larkomir::installer
