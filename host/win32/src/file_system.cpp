/*
 * Tells whether paths exist and creates chains of folders, reporting failures as system error
 * codes.
 */
#include "host/win32/file_system.h"

#include <windows.h>

namespace larkomir::host::win32 {
namespace {

bool is_directory(const Path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::error_code last_error() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace

bool Win32FileSystem::exists(const Path& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::error_code Win32FileSystem::create_directories(const Path& path) {
  if (path.empty() || is_directory(path)) return {};
  const Path parent = path.parent_path();
  // Parents come first: for C:\a\b, C:\a is made before b. A root is its own parent, so the
  // comparison ends the recursion on an absent drive.
  if (!parent.empty() && parent != path) {
    if (const auto error = create_directories(parent)) return error;
  }
  if (CreateDirectoryW(path.c_str(), nullptr)) return {};
  // Made meanwhile, or the path ends in a separator after a folder just made.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (is_directory(path)) return {};
    // A file has the name. The code is spelled out because is_directory() may have changed the
    // last error.
    return {ERROR_ALREADY_EXISTS, std::system_category()};
  }
  return last_error();
}

}  // namespace larkomir::host::win32
