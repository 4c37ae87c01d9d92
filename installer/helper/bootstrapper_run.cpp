// Starting the checked bootstrapper while its file is still held, and waiting for it; removing it
// and its folder; the setup's log.
#include <string>

#include "last_error_text.h"
#include "setup_log.h"
#include "win32_support/owners.h"
#include "windows_runtime_platform.h"

namespace larkomir::installer::win32 {

std::expected<std::uint32_t, std::string> WindowsRuntimePlatform::run(
    const std::wstring& file, std::wstring_view arguments, std::chrono::milliseconds limit) {
  if (!held_) return std::unexpected("the downloaded file is not held");
  std::wstring command_line = L"\"" + file + L"\" ";
  command_line += arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(file.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    return std::unexpected(last_error_text("CreateProcessW"));
  }
  const larkomir::win32::UniqueHandle process(started.hProcess);
  const larkomir::win32::UniqueHandle thread(started.hThread);
  // Started: its image is mapped, and the file can go with the folder afterwards.
  held_.close();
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
  held_.close();
  if (!DeleteFileW(file.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    report(last_error_text("DeleteFileW on the downloaded bootstrapper"));
  }
  if (!folder_.empty() && !RemoveDirectoryW(folder_.c_str())) {
    report(last_error_text("RemoveDirectoryW on the download folder"));
  }
  folder_.clear();
}

void WindowsRuntimePlatform::report(std::string_view line) {
  append_to_log(line);
}

}  // namespace larkomir::installer::win32
