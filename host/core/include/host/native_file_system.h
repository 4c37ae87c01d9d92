// The file-system calls of web_data_folder.h through std::filesystem, for the portable builds
// (tests, tools). The Windows program has its own, on the Win32 file functions.
#pragma once

#include "host/web_data_folder.h"

namespace larkomir::host {

class NativeFileSystem final : public FileSystem {
 public:
  [[nodiscard]] bool exists(const Path& path) override;
  [[nodiscard]] std::error_code create_directories(const Path& path) override;
};

}  // namespace larkomir::host
