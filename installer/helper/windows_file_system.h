// InstallFileSystem with Win32 file calls.
#pragma once

#include <vector>

#include "installer/installation.h"
#include "win32_support/owners.h"

namespace larkomir::installer::helper {

// Counts one change for the setup built for tests, which can end its helper after a given number
// of them, as a power cut or a killed process would.
void count_change();

// Changes act on the disk or registry at once and nothing is undone here: a change that succeeds
// calls count_change(), and a failure comes back as text. The only state kept between calls is
// held_.
class WindowsFileSystem final : public InstallFileSystem {
 public:
  [[nodiscard]] PathKind kind(const std::wstring& path) override;
  [[nodiscard]] bool folder_empty(const std::wstring& folder) override;
  // Makes missing parents, but fails when the folder itself already exists.
  [[nodiscard]] std::expected<void, std::string> create_folder(const std::wstring& folder) override;
  [[nodiscard]] std::expected<void, std::string> move(const std::wstring& from,
                                                      const std::wstring& to) override;
  // Unlike move(), overwrites `to`. Access and sharing refusals are retried, 20 attempts 100 ms
  // apart, so a call can block for about two seconds.
  [[nodiscard]] std::expected<void, std::string> replace(const std::wstring& from,
                                                         const std::wstring& to) override;
  [[nodiscard]] std::expected<void, std::string> copy_file(const std::wstring& from,
                                                           const std::wstring& to) override;
  [[nodiscard]] std::expected<void, std::string> write_shortcut(
      const std::wstring& file, const std::wstring& program) override;
  // A missing file is an error. So is a name still listed after about five seconds, although the
  // deletion has by then been counted.
  [[nodiscard]] std::expected<void, std::string> remove_file(const std::wstring& file) override;
  [[nodiscard]] std::expected<void, std::string> remove_empty_folder(
      const std::wstring& folder) override;
  [[nodiscard]] std::expected<std::string, std::string> read_file(
      const std::wstring& file) override;
  [[nodiscard]] std::expected<void, std::string> write_new_file(const std::wstring& file,
                                                                std::string_view contents) override;
  // Gives 0 for an unreadable or missing file as well as an empty one.
  [[nodiscard]] std::uint64_t file_size(const std::wstring& file) override;
  // In windows_file_digest.cpp.
  [[nodiscard]] std::expected<std::string, std::string> hold_and_digest(
      const std::wstring& file) override;
  // Until this closes the handles, copy_file() can read a held file, but move(), replace() and
  // remove_file() are refused on it.
  void release_held_files() override;
  // In windows_uninstall_entry.cpp.
  [[nodiscard]] std::expected<UninstallEntry, std::string> read_entry() override;
  [[nodiscard]] std::expected<void, std::string> write_entry(const UninstallEntry& entry) override;
  void report(std::string_view line) override;

 private:
  // One handle per digest that succeeded; a file whose hashing failed is closed on return and
  // never enters.
  std::vector<win32_support::UniqueFile> held_;
};

}  // namespace larkomir::installer::helper
