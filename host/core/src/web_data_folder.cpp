#include "host/web_data_folder.h"

#include "host/logging.h"

namespace host {

bool NativeFileSystem::exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::error_code NativeFileSystem::create_directories(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return error;
}

std::filesystem::path path_from_utf8(std::string_view utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return std::filesystem::path(text);
}

std::expected<std::optional<std::filesystem::path>, Error> prepare_web_data_folder(
    const std::expected<std::filesystem::path, std::string>& local_app_data,
    std::string_view app_identifier, FileSystem& file_system) {
  if (!local_app_data) {
    log::warn("host::web_data_folder",
              {"failed to resolve the app local data directory, the webview falls back to its "
               "default data directory: ",
               local_app_data.error()});
    return std::optional<std::filesystem::path>{};
  }
  auto folder = *local_app_data / path_from_utf8(app_identifier);
  if (!file_system.exists(folder)) {
    if (const auto error = file_system.create_directories(folder)) {
      return std::unexpected(Error(ErrorKind::io, error.message()));
    }
  }
  return std::optional<std::filesystem::path>{std::move(folder)};
}

}  // namespace host
