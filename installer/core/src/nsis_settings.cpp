#include "installer/nsis_settings.h"

#include <array>
#include <utility>

#include "installer/setup_outcome.h"

namespace larkomir::installer {

std::string nsis_quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '$':
        quoted += "$$";
        break;
      case '"':
        quoted += "$\\\"";
        break;
      case '\n':
        quoted += "$\\n";
        break;
      case '\r':
        quoted += "$\\r";
        break;
      case '\t':
        quoted += "$\\t";
        break;
      default:
        quoted += c;
    }
  }
  return quoted;
}

std::string nsis_settings(EngineStep step) {
  static constexpr std::array outcomes{
      std::pair{SetupOutcome::installed, "INSTALLED"},
      std::pair{SetupOutcome::runtime_download_failed, "RUNTIME_DOWNLOAD_FAILED"},
      std::pair{SetupOutcome::runtime_signature_refused, "RUNTIME_SIGNATURE_REFUSED"},
      std::pair{SetupOutcome::runtime_bootstrapper_failed, "RUNTIME_BOOTSTRAPPER_FAILED"},
      std::pair{SetupOutcome::runtime_still_missing, "RUNTIME_STILL_MISSING"},
      std::pair{SetupOutcome::program_still_running, "PROGRAM_STILL_RUNNING"},
      std::pair{SetupOutcome::newer_version_installed, "NEWER_VERSION_INSTALLED"},
  };
  std::string text = "; Generated from the built-in configuration and the setup's outcomes.\n";
  text += "!define ENGINE_STEP \"";
  text += step == EngineStep::skip ? "skip" : "download_bootstrapper_silently";
  text += "\"\n";
  for (const auto& [outcome, name] : outcomes) {
    text += "!define EXIT_" + std::string(name) + " " + std::to_string(exit_code(outcome)) + "\n";
  }
  for (const auto& [outcome, name] : outcomes) {
    const auto message = outcome_message(outcome);
    if (message.empty()) continue;
    text += "!define OUTCOME_MESSAGE_" + std::string(name) + " \"" + nsis_quoted(message) + "\"\n";
  }
  return text;
}

}  // namespace larkomir::installer
