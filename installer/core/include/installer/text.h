// UTF-8 and wide text for the setup's names and paths: wchar_t holds UTF-16 on Windows and UTF-32
// on Linux, where the decisions are tested; both are handled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace larkomir::installer {

// Strict: ill-formed UTF-8 (a name in a record that was tampered with) gives nothing.
[[nodiscard]] std::optional<std::wstring> wide_from_utf8(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string utf8_from_wide(std::wstring_view wide);

}  // namespace larkomir::installer
