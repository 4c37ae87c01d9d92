// The file-system calls of the web data folder on the Win32 file functions.
#pragma once

#include "host/web_data_folder.h"

namespace larkomir::host::win32 {

class Win32FileSystem final : public FileSystem {
 public:
  // GetFileAttributesW succeeds.
  [[nodiscard]] bool exists(const Path& path) override;
  // CreateDirectoryW for each missing folder, outermost first; an error from Windows
  // (system_category) when one cannot be made or something other than a folder is in the way.
  [[nodiscard]] std::error_code create_directories(const Path& path) override;
};

}  // namespace larkomir::host::win32
