/*
 * Implements the file system interface with std::filesystem, using the overloads that report
 * through an error code instead of throwing.
 */
#include "host/native_file_system.h"

#include <filesystem>

namespace larkomir::host {

bool NativeFileSystem::exists(const Path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path.native(), error));
}

std::error_code NativeFileSystem::create_directories(const Path& path) {
  std::error_code error;
  std::filesystem::create_directories(path.native(), error);
  return error;
}

}  // namespace larkomir::host
