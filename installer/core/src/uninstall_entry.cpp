/*
 * Builds, in memory, the values of the program's uninstall entry, and recognises such values by
 * name. The name check reads a separate list, so a value added to the entry is unknown to it until
 * its name is in that list too.
 */
#include "installer/uninstall_entry.h"

#include <algorithm>

#include "installer/installation.h"
#include "installer/installed_files.h"

namespace larkomir::installer {

bool entry_value_name(std::wstring_view name) {
  return std::find(std::begin(entry_value_names), std::end(entry_value_names), name) !=
         std::end(entry_value_names);
}

UninstallEntry new_uninstall_entry(const EntryFacts& facts, const std::wstring& folder,
                                   std::uint64_t bytes) {
  // Quoted because the folder may contain spaces; both uninstall commands start with it.
  const auto uninstaller = L"\"" + path_in(folder, uninstaller_file_name) + L"\"";
  constexpr std::uint64_t kib = 1024;
  constexpr std::uint64_t largest = 0xFFFFFFFFu;
  // Rounds up to whole KiB and caps the result before narrowing to 32 bits: 0 stays 0, 1 byte
  // gives 1, and 1025 bytes give 2048 / 1024 = 2.
  const auto size = static_cast<std::uint32_t>(std::min((bytes + kib - 1) / kib, largest));
  return {.exists = true,
          .values = {
              {L"DisplayName", facts.display_name},
              {L"DisplayVersion", facts.version},
              {L"Publisher", facts.publisher},
              {L"DisplayIcon", path_in(folder, program_file_name) + L",0"},
              {L"InstallLocation", folder},
              {L"InstallDate", facts.install_date},
              {L"UninstallString", uninstaller},
              // Runs in place and waits, so that its caller (winget, deployment tools) gets the
              // real outcome.
              {L"QuietUninstallString", uninstaller + L" /S _?=" + folder},
              {L"EstimatedSize", size},
              {L"NoModify", std::uint32_t{1}},
              {L"NoRepair", std::uint32_t{1}},
          }};
}

}  // namespace larkomir::installer
