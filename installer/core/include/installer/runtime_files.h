// The list of the fixed-version runtime's files that a setup carries: written when the setup is
// built (installer/runtime_file_list.py), one "<SHA-256> <path>" a line, each path relative to the
// installation's folder (the runtime's folder first). The helper checks the list itself against
// the digest the setup was built with, then each staged file against its line.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace larkomir::installer {

struct CarriedFile {
  std::wstring path;   // relative to the installation's folder, backslashes
  std::string sha256;  // lowercase hex

  bool operator==(const CarriedFile&) const = default;
};

// The files of the list; a line that is not a lowercase SHA-256 and a relative path of plain
// names, or a path listed twice, refuses the whole list.
[[nodiscard]] std::expected<std::vector<CarriedFile>, std::string> parse_runtime_files(
    std::string_view text);

}  // namespace larkomir::installer
