// What the setup's runs leave in the temporary folder when they do not end well: NSIS's plug-in
// folder of a killed setup or uninstaller (nsXXXX.tmp, with our helper and the staged files in
// it), and the folder from which a copy of the helper removed an uninstaller run in place. Every
// run of the setup or the uninstaller removes such folders of runs that have ended.
#pragma once

#include <chrono>
#include <string_view>

namespace larkomir::installer {

// The folder of its own a copy of the helper runs from while it removes the uninstaller.
inline constexpr std::wstring_view parking_folder_prefix = L"Larkomir-uninstall-";
inline constexpr std::wstring_view helper_file_name = L"larkomir-setup-helper.exe";

// A folder that was changed this recently may belong to a run that has only just started (one
// that has not reached the setup's mutex yet): it is left for a later run.
inline constexpr std::chrono::minutes leftover_quiet_time{2};

struct TemporaryFolder {
  std::wstring_view name;
  bool holds_helper = false;
  std::chrono::seconds since_written{0};
};

// Whether the folder is one of ours that a later run removes (once the helper file in it can be
// deleted, which Windows refuses while it runs): a plug-in folder only when our helper is in it.
[[nodiscard]] bool leftover_of_ours(const TemporaryFolder& folder) noexcept;

}  // namespace larkomir::installer
