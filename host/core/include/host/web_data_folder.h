// The folder where the web engine keeps the user's profile: the local application data folder
// (FOLDERID_LocalAppData) joined with the application identifier.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "host/error.h"
#include "host/path.h"

namespace larkomir::host {

// The file-system calls that preparing the folder needs.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Whether anything (folder, file, link) is at `path`; unreadable counts as nothing.
  [[nodiscard]] virtual bool exists(const Path& path) = 0;
  // Creates `path` and every missing parent.
  [[nodiscard]] virtual std::error_code create_directories(const Path& path) = 0;
};

// `local_app_data` is the known folder, or the text of the error that resolving it gave.
// Unresolved: the warning "failed to resolve the app local data directory, the webview falls back
// to its default data directory: " + that text goes to the logging facade and the result is
// nullopt (the engine picks its own default). Otherwise the folder is `local_app_data` /
// `app_identifier` (UTF-8, one component), created with its parents if nothing is there yet and
// used unchanged if something is. A failed creation is an io error: the web view is not built.
[[nodiscard]] std::expected<std::optional<Path>, Error> prepare_web_data_folder(
    const std::expected<Path, std::string>& local_app_data, std::string_view app_identifier,
    FileSystem& file_system);

}  // namespace larkomir::host
