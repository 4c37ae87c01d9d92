#include "setup_log.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <string>

#include "win32_support/owners.h"

namespace larkomir::installer::helper {
namespace {

constexpr wchar_t log_file_name[] = L"Larkomir-Setup.log";

using larkomir::win32_support::UniqueFile;

// The log opened for appending, only when it is a plain file of one name: a hard link to another
// file, a symbolic link or a folder put in its place is never written through.
UniqueFile open_own_file(const std::wstring& path, DWORD disposition) {
  // FILE_APPEND_DATA alone: every write lands at the end, whichever process writes.
  UniqueFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return file;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.get(), &information) || information.nNumberOfLinks != 1 ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
          0) {
    return UniqueFile();
  }
  return file;
}

}  // namespace

void append_to_log(std::string_view line) {
  std::array<wchar_t, MAX_PATH + 1> folder{};
  const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  if (length == 0 || length >= folder.size()) return;
  std::wstring path(folder.data(), length);
  path += log_file_name;
  auto file = open_own_file(path, OPEN_ALWAYS);
  if (!file) {
    // Not a file of its own: its name is taken away (the other file keeps its content) and a new
    // log begins; a folder in its place means no log.
    DeleteFileW(path.c_str());
    file = open_own_file(path, CREATE_NEW);
  }
  if (!file) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::array<char, 48> stamp{};
  const int stamp_length = std::snprintf(
      stamp.data(), stamp.size(), "%04u-%02u-%02u %02u:%02u:%02u [%lu] ", now.wYear, now.wMonth,
      now.wDay, now.wHour, now.wMinute, now.wSecond, GetCurrentProcessId());
  std::string text(stamp.data(), stamp_length > 0 ? static_cast<std::size_t>(stamp_length) : 0);
  text += line;
  text += "\r\n";
  DWORD written = 0;
  WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace larkomir::installer::helper
