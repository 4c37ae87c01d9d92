// The folder where the web engine keeps the user's profile: the local application data folder
// (FOLDERID_LocalAppData) joined with the application identifier.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "host/error.h"

namespace host {

// The file-system calls that preparing the folder needs.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Whether anything (folder, file, link) is at `path`; unreadable counts as nothing.
  [[nodiscard]] virtual bool exists(const std::filesystem::path& path) = 0;
  // Creates `path` and every missing parent.
  [[nodiscard]] virtual std::error_code create_directories(const std::filesystem::path& path) = 0;
};

// std::filesystem; also right on Windows, where it calls the wide-character file functions.
class NativeFileSystem final : public FileSystem {
 public:
  [[nodiscard]] bool exists(const std::filesystem::path& path) override;
  [[nodiscard]] std::error_code create_directories(const std::filesystem::path& path) override;
};

// `local_app_data` is the known folder, or the text of the error that resolving it gave.
// Unresolved: the warning "failed to resolve the app local data directory, the webview falls back
// to its default data directory: " + that text goes to the logging facade and the result is
// nullopt (the engine picks its own default). Otherwise the folder is `local_app_data` /
// `app_identifier` (UTF-8, one component), created with its parents if nothing is there yet and
// used unchanged if something is. A failed creation is an io error: the web view is not built.
[[nodiscard]] std::expected<std::optional<std::filesystem::path>, Error> prepare_web_data_folder(
    const std::expected<std::filesystem::path, std::string>& local_app_data,
    std::string_view app_identifier, FileSystem& file_system);

// A UTF-8 text as a path, on every platform (std::filesystem::path(std::string) would use the
// ANSI code page on Windows).
[[nodiscard]] std::filesystem::path path_from_utf8(std::string_view utf8);

}  // namespace host
