// InstallFileSystem with Win32 file calls.
#pragma once

#include "installer/installation.h"

namespace larkomir::installer::helper {

class WindowsFileSystem final : public InstallFileSystem {
 public:
  [[nodiscard]] PathKind kind(const std::wstring& path) override;
  [[nodiscard]] bool folder_empty(const std::wstring& folder) override;
  [[nodiscard]] std::expected<void, std::string> create_folder(const std::wstring& folder) override;
  [[nodiscard]] std::expected<void, std::string> move(const std::wstring& from,
                                                      const std::wstring& to) override;
  [[nodiscard]] std::expected<void, std::string> replace(const std::wstring& from,
                                                         const std::wstring& to) override;
  [[nodiscard]] std::expected<void, std::string> copy_file(const std::wstring& from,
                                                           const std::wstring& to) override;
  [[nodiscard]] std::expected<void, std::string> write_shortcut(
      const std::wstring& file, const std::wstring& program) override;
  [[nodiscard]] std::expected<void, std::string> remove_file(const std::wstring& file) override;
  [[nodiscard]] std::expected<void, std::string> remove_empty_folder(
      const std::wstring& folder) override;
  [[nodiscard]] std::expected<std::string, std::string> read_file(
      const std::wstring& file) override;
  [[nodiscard]] std::expected<void, std::string> write_new_file(const std::wstring& file,
                                                                std::string_view contents) override;
  [[nodiscard]] std::uint64_t file_size(const std::wstring& file) override;
  void report(std::string_view line) override;
};

}  // namespace larkomir::installer::helper
