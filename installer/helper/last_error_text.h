// The setup helper's account of a failed Windows call, for its report.
#pragma once

#include <string>
#include <string_view>

namespace larkomir::installer::helper {

// "<what> failed: error <code>" with GetLastError's value.
[[nodiscard]] std::string last_error_text(std::string_view what);

}  // namespace larkomir::installer::helper
