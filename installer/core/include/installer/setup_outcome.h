// The setup's outcomes: the exit code of each (what a silent setup or uninstaller reports) and
// the Russian text an interactive one shows. The helper ends with the same codes for its own
// outcomes.
#pragma once

#include <string>
#include <string_view>

namespace larkomir::installer {

enum class SetupOutcome : int {
  installed = 0,  // the program installed (or removed, for the uninstaller), the runtime present
  // The program installed, the runtime not: what went wrong with it.
  runtime_download_failed = 10,
  runtime_signature_refused = 11,
  runtime_bootstrapper_failed = 12,
  runtime_still_missing = 13,
  runtime_download_too_slow = 14,
  runtime_helper_failed = 15,
  runtime_installer_missing = 16,  // the installer to be found beside the setup is not there
  // Nothing installed, changed or removed.
  program_still_running = 20,
  newer_version_installed = 21,
  another_setup_running = 22,
  files_not_placed = 23,
  files_not_removed = 24,
  helper_failed = 25,
};

// Every outcome, for the tables that list them all (NSIS defines, the README's table test).
inline constexpr SetupOutcome all_outcomes[] = {
    SetupOutcome::installed,
    SetupOutcome::runtime_download_failed,
    SetupOutcome::runtime_signature_refused,
    SetupOutcome::runtime_bootstrapper_failed,
    SetupOutcome::runtime_still_missing,
    SetupOutcome::runtime_download_too_slow,
    SetupOutcome::runtime_helper_failed,
    SetupOutcome::runtime_installer_missing,
    SetupOutcome::program_still_running,
    SetupOutcome::newer_version_installed,
    SetupOutcome::another_setup_running,
    SetupOutcome::files_not_placed,
    SetupOutcome::files_not_removed,
    SetupOutcome::helper_failed,
};

[[nodiscard]] constexpr int exit_code(SetupOutcome outcome) noexcept {
  return static_cast<int>(outcome);
}

// Whether the program is in place after this outcome of the setup.
[[nodiscard]] bool program_installed(SetupOutcome outcome) noexcept;

// The interactive message (UTF-8); empty for `installed`, which needs none beyond the last page.
[[nodiscard]] std::string outcome_message(SetupOutcome outcome);

// The outcome's name for the log and the NSIS defines ("FILES_NOT_PLACED").
[[nodiscard]] std::string_view outcome_name(SetupOutcome outcome) noexcept;

// Microsoft's page from which the user can install the runtime by hand.
inline constexpr std::string_view runtime_download_page =
    "https://developer.microsoft.com/microsoft-edge/webview2/";

}  // namespace larkomir::installer
