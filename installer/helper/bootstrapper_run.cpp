// Holding a carried installer; starting the checked bootstrapper or installer while its file is
// still held (and held until it has ended), and waiting for it; removing a downloaded one and its
// folder, or letting go of a carried one; the setup's log.
#include <string>

#include "last_error_text.h"
#include "setup_log.h"
#include "win32_support/owners.h"
#include "windows_runtime_platform.h"

namespace larkomir::installer::helper {

std::expected<void, std::string> WindowsRuntimePlatform::hold(const std::wstring& file) {
  // Shared for reading only: no one can write, rename or delete it while it is held, and Windows
  // can still start it.
  held_ = larkomir::win32_support::UniqueFile(CreateFileW(file.c_str(), GENERIC_READ,
                                                          FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held_) return std::unexpected(last_error_text("CreateFileW"));
  return {};
}

void WindowsRuntimePlatform::release() {
  held_.close();
}

std::expected<std::uint32_t, std::string> WindowsRuntimePlatform::run(
    const std::wstring& file, std::wstring_view arguments, std::chrono::milliseconds limit) {
  if (!held_) return std::unexpected("the file is not held");
  std::wstring command_line = L"\"" + file + L"\" ";
  command_line += arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(file.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    return std::unexpected(last_error_text("CreateProcessW"));
  }
  const larkomir::win32_support::UniqueHandle process(started.hProcess);
  const larkomir::win32_support::UniqueHandle thread(started.hThread);
  if (WaitForSingleObject(process.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    return std::unexpected(
        "still running after " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s");
  }
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(process.get(), &exit_code)) {
    return std::unexpected(last_error_text("GetExitCodeProcess"));
  }
  return exit_code;
}

void WindowsRuntimePlatform::remove(const std::wstring& file) {
  // Must come first: the handle was opened without delete sharing, so DeleteFileW would fail while
  // it is open.
  held_.close();
  if (!DeleteFileW(file.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    report(last_error_text("DeleteFileW on the downloaded bootstrapper"));
  }
  // folder_ is cleared at the end, so a second call does not touch the folder again.
  if (folder_.empty()) return;
  // The folder is ours: whatever else appeared in it (another process's doing) goes too.
  for (int attempt = 0; attempt < 20; ++attempt) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        // Skips "." and "..", but also real subfolders; one of those keeps RemoveDirectoryW from
        // succeeding.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
          DeleteFileW((folder_ + L"\\" + entry.cFileName).c_str());
        }
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    if (RemoveDirectoryW(folder_.c_str())) {
      folder_.clear();
      return;
    }
    // Something may still hold a file for a moment; twenty attempts give it about two seconds.
    Sleep(100);
  }
  report(last_error_text("RemoveDirectoryW on the download folder"));
  folder_.clear();
}

void WindowsRuntimePlatform::report(std::string_view line) {
  append_to_log(line);
}

}  // namespace larkomir::installer::helper
