/*
 * Parses the list of files a runtime carries, each line holding 64 lower-case hex digits, a space
 * and a path, into path and digest pairs. One malformed or repeated line, or an empty list,
 * refuses the whole.
 */
#include "installer/runtime_files.h"

#include "installer/installed_files.h"
#include "installer/text.h"

namespace larkomir::installer {

std::expected<std::vector<CarriedFile>, std::string> parse_runtime_files(std::string_view text) {
  constexpr std::size_t digest_length = 64;
  std::vector<CarriedFile> files;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    const auto digest = line.substr(0, digest_length);
    const bool hex = digest.size() == digest_length &&
                     digest.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    // Needs at least 66 characters: the digest, the space at index 64 and one character of path.
    // The size test comes first, so the index stays in range on short lines.
    auto path = line.size() > digest_length + 1 && line[digest_length] == ' '
                    ? wide_from_utf8(line.substr(digest_length + 1))
                    : std::nullopt;
    // The install record's own name is refused, as a carried file of that name would collide with
    // it.
    if (!hex || !path || !relative_file_path(*path) || *path == install_record_file_name) {
      return std::unexpected("bad line in the runtime's file list: " + std::string(line));
    }
    for (const auto& file : files) {
      if (file.path == *path) return std::unexpected("listed twice: " + std::string(line));
    }
    files.push_back({.path = std::move(*path), .sha256 = std::string(digest)});
  }
  if (files.empty()) return std::unexpected("the runtime's file list is empty");
  return files;
}

}  // namespace larkomir::installer
