// The setup's outcomes: the exit code of each (what a silent setup reports) and the Russian text
// an interactive one shows. The runtime helper ends with the same codes for its own outcomes.
#pragma once

#include <string>

namespace larkomir::installer {

enum class SetupOutcome : int {
  installed = 0,  // the program installed, the WebView2 Runtime present
  // The program installed, the runtime not: what went wrong with it.
  runtime_download_failed = 10,
  runtime_signature_refused = 11,
  runtime_bootstrapper_failed = 12,
  runtime_still_missing = 13,
  // Nothing installed or changed.
  program_still_running = 20,
  newer_version_installed = 21,
};

[[nodiscard]] constexpr int exit_code(SetupOutcome outcome) noexcept {
  return static_cast<int>(outcome);
}

// Whether the program is in place after this outcome.
[[nodiscard]] bool program_installed(SetupOutcome outcome) noexcept;

// The interactive message (UTF-8); empty for `installed`, which needs none beyond the last page.
[[nodiscard]] std::string outcome_message(SetupOutcome outcome);

// Microsoft's page from which the user can install the runtime by hand.
inline constexpr std::string_view runtime_download_page =
    "https://developer.microsoft.com/microsoft-edge/webview2/";

}  // namespace larkomir::installer
