// The NSIS include that hands the configuration's decisions to the setup script: the engine step,
// the exit codes and the outcome messages.
#pragma once

#include <string>
#include <string_view>

#include "installer/engine_step.h"

namespace larkomir::installer {

// `text` as the inside of an NSIS double-quoted string: $ doubled, quotes and line breaks escaped.
[[nodiscard]] std::string nsis_quoted(std::string_view text);

// !define lines: ENGINE_STEP (the step's name) and, for a fixed runtime, FIXED_RUNTIME_PATH; the
// file names; EXIT_<NAME> for every outcome and OUTCOME_MESSAGE_<NAME> for every outcome that has a
// message.
[[nodiscard]] std::string nsis_settings(const EngineStep& step);

}  // namespace larkomir::installer
