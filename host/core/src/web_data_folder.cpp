/*
 * Picks the folder for the web view's data, the app identifier below the local app data directory,
 * and creates it if it does not exist yet.
 */
#include "host/web_data_folder.h"

#include "host/logging.h"

namespace larkomir::host {

std::expected<std::optional<Path>, Error> prepare_web_data_folder(
    const std::expected<Path, std::string>& local_app_data, std::string_view app_identifier,
    FileSystem& file_system) {
  if (!local_app_data) {
    log::warn("host::web_data_folder",
              {"failed to resolve the app local data directory, the webview falls back to its "
               "default data directory: ",
               local_app_data.error()});
    // An empty optional is a success: only a folder that can't be created is an error.
    return std::optional<Path>{};
  }
  auto folder = *local_app_data / Path::from_utf8(app_identifier);
  if (!file_system.exists(folder)) {
    if (const auto error = file_system.create_directories(folder)) {
      return std::unexpected(Error(ErrorKind::io, error.message()));
    }
  }
  return std::optional<Path>{std::move(folder)};
}

}  // namespace larkomir::host
