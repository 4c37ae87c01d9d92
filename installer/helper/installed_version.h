// The versions an installation shows: the uninstall entry's DisplayVersion and the version record
// of the program in each folder given, for the downgrade guard.
#pragma once

#include <string>
#include <vector>

namespace larkomir::installer::helper {

// The entry's version (empty when there is none) followed by each folder's program version (empty
// when there is no program there).
[[nodiscard]] std::vector<std::string> installed_versions(const std::vector<std::wstring>& folders);

}  // namespace larkomir::installer::helper
