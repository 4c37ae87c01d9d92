// The uninstall entry of an installation (its key below the user's Uninstall key): the values the
// setup writes, built here from what the setup knows, and changed by the placement together with
// the files, so that a placement that fails or is cut short puts the previous values back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace larkomir::installer {

struct EntryValue {
  std::wstring name;
  std::variant<std::wstring, std::uint32_t> value;  // REG_SZ or REG_DWORD

  bool operator==(const EntryValue&) const = default;
};

// The entry as the setup sees it: whether its key exists, and those of its values the setup
// writes (entry_value_names) that are there. Values of others in the key are never touched.
struct UninstallEntry {
  bool exists = false;
  std::vector<EntryValue> values;

  bool operator==(const UninstallEntry&) const = default;
};

// Every value the setup writes, in the order it writes them; a previous entry's values of these
// names are the ones a failed placement puts back.
inline constexpr std::wstring_view entry_value_names[] = {
    L"DisplayName",     L"DisplayVersion", L"Publisher",       L"DisplayIcon",
    L"InstallLocation", L"InstallDate",    L"UninstallString", L"QuietUninstallString",
    L"EstimatedSize",   L"NoModify",       L"NoRepair"};

[[nodiscard]] bool entry_value_name(std::wstring_view name);

// What the entry of a new installation says besides its folder and size.
struct EntryFacts {
  std::wstring display_name;
  std::wstring version;
  std::wstring publisher;
  std::wstring install_date;  // YYYYMMDD, the local date
};

// The entry of the installation in `folder` whose files take `bytes`.
[[nodiscard]] UninstallEntry new_uninstall_entry(const EntryFacts& facts,
                                                 const std::wstring& folder, std::uint64_t bytes);

}  // namespace larkomir::installer
