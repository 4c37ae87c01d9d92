/*
 * Builds the text of !define lines that hands one engine step and the C++ constants to an NSIS
 * script. nsis_settings takes file names, exit codes and messages from their C++ definitions, so
 * the script needs no copies of its own, and sends file names, messages and the runtime path
 * through nsis_quoted.
 */
#include "installer/nsis_settings.h"

#include <utility>

#include "installer/installed_files.h"
#include "installer/runtime_setup.h"
#include "installer/setup_outcome.h"
#include "installer/text.h"

namespace larkomir::installer {

// Escapes text for a double-quoted NSIS string, where $ starts variables and escapes: "$5" becomes
// "$$5" and a quote becomes $\". A backslash alone has no special meaning there, so paths keep
// theirs unchanged.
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

std::string nsis_settings(const EngineStep& step) {
  std::string text = "; Generated from the built-in configuration and the setup's outcomes.\n";
  text += "!define ENGINE_STEP \"" + std::string(step_name(step.kind)) + "\"\n";
  if (step.kind == EngineStep::Kind::place_fixed_runtime) {
    text += "!define FIXED_RUNTIME_PATH \"" + nsis_quoted(utf8_from_wide(step.fixed_runtime_path)) +
            "\"\n";
  }
  const std::pair<std::string_view, std::wstring_view> file_names[] = {
      {"EXE_NAME", program_file_name},
      {"UNINSTALLER", uninstaller_file_name},
      {"INSTALL_RECORD", install_record_file_name},
      {"OFFLINE_INSTALLER_NAME", offline_installer_file_name},
      {"BOOTSTRAPPER_NAME", bootstrapper_file_name},
  };
  for (const auto& [name, file] : file_names) {
    text += "!define " + std::string(name) + " \"" + nsis_quoted(utf8_from_wide(file)) + "\"\n";
  }
  for (const auto outcome : all_outcomes) {
    text += "!define EXIT_" + std::string(outcome_name(outcome)) + " " +
            std::to_string(exit_code(outcome)) + "\n";
  }
  // An outcome without a message has its EXIT_ define but no OUTCOME_MESSAGE_ one: the name is
  // undefined, not an empty string.
  for (const auto outcome : all_outcomes) {
    const auto message = outcome_message(outcome);
    if (message.empty()) continue;
    text += "!define OUTCOME_MESSAGE_" + std::string(outcome_name(outcome)) + " \"" +
            nsis_quoted(message) + "\"\n";
  }
  return text;
}

}  // namespace larkomir::installer
