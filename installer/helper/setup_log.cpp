/*
 * Appends one stamped line to a log in the temporary folder. The file is opened and closed on each
 * call, so no state is kept between calls. The line is put together in memory and handed over in
 * one write, and a failure at any step is dropped without a sign to the caller.
 */
#include "setup_log.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <string>

#include "win32_support/owners.h"

namespace larkomir::installer::helper {
namespace {

constexpr wchar_t log_file_name[] = L"Larkomir-Setup.log";

}  // namespace

void append_to_log(std::string_view line) {
  std::array<wchar_t, MAX_PATH + 1> folder{};
  const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  // When the buffer is too small the call returns the size it needs, not a length written.
  if (length == 0 || length >= folder.size()) return;
  std::wstring path(folder.data(), length);
  path += log_file_name;
  // FILE_APPEND_DATA alone: every write lands at the end, whichever process writes.
  const larkomir::win32_support::UniqueFile file(
      CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // A four-digit year and a ten-digit process id make 33 characters, which fits with the null.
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
