#include "windows_file_system.h"

#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <cstdlib>
#include <vector>

#include "installer/text.h"
#include "last_error_text.h"
#include "setup_log.h"
#include "win32_support/owners.h"

namespace larkomir::installer::helper {
namespace {

using win32_support::UniqueFile;

// Call it before any other Win32 call, since a later one can replace the thread's last error.
std::string failed(std::string_view call, const std::wstring& path) {
  return last_error_text(std::string(call) + " on " + utf8_from_wide(path));
}

std::string failed_with(std::string_view call, const std::wstring& path, HRESULT result) {
  char code[16] = {};
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string(call) + " on " + utf8_from_wide(path) + ": " + code;
}

// The shell's link object, CLSID_ShellLink, named here rather than taken from the uuid library,
// whose one object holds every identifier of the platform (tens of kilobytes in the setup).
constexpr CLSID shell_link_class = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Whether a file's name is still listed in its folder.
bool listed(const std::wstring& file) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(file.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace

// The tests meet what a run ended after each change leaves.
void count_change() {
#ifdef LARKOMIR_SETUP_FOR_LOOPBACK_TESTS
  static unsigned changes = 0;
  const char* limit = std::getenv("LARKOMIR_TEST_HELPER_STOP_AFTER");
  if (limit != nullptr && ++changes >= std::strtoul(limit, nullptr, 10)) {
    append_to_log("stopped for the test after " + std::to_string(changes) + " changes");
    TerminateProcess(GetCurrentProcess(), 99);
  }
#endif
}

PathKind WindowsFileSystem::kind(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Any failed query counts as missing, including a path that exists but may not be read.
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::folder : PathKind::file;
}

bool WindowsFileSystem::folder_empty(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path_in(folder, L"*").c_str(), &found);
  // A folder that cannot be searched counts as not empty.
  if (search == INVALID_HANDLE_VALUE) return false;
  bool empty = true;
  do {
    const std::wstring_view name = found.cFileName;
    // Ordinary folders list these two entries even when they hold nothing else.
    if (name != L"." && name != L"..") empty = false;
  } while (empty && FindNextFileW(search, &found));
  FindClose(search);
  return empty;
}

std::expected<void, std::string> WindowsFileSystem::create_folder(const std::wstring& folder) {
  // The parents too, as /D= may name a folder several levels deep.
  for (std::size_t separator = folder.find(L'\\', 3); separator != std::wstring::npos;
       separator = folder.find(L'\\', separator + 1)) {
    const auto parent = folder.substr(0, separator);
    if (kind(parent) == PathKind::missing && !CreateDirectoryW(parent.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return std::unexpected(failed("CreateDirectoryW", parent));
    }
  }
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    return std::unexpected(failed("CreateDirectoryW", folder));
  }
  count_change();
  return {};
}

std::expected<void, std::string> WindowsFileSystem::move(const std::wstring& from,
                                                         const std::wstring& to) {
  // No MOVEFILE_REPLACE_EXISTING: the steps never overwrite. No MOVEFILE_COPY_ALLOWED: a copy
  // across volumes could be cut short, a rename cannot.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return std::unexpected(failed("MoveFileExW", from));
  }
  count_change();
  return {};
}

std::expected<void, std::string> WindowsFileSystem::replace(const std::wstring& from,
                                                            const std::wstring& to) {
  // A file just put in place may be read for a moment by another program (the shell reading the
  // icon of a shortcut to it, a scanner): a replacement refused for that is tried again, briefly.
  constexpr int attempts = 20;
  constexpr DWORD pause_ms = 100;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      break;
    }
    const DWORD error = GetLastError();
    if (attempt == attempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
      SetLastError(error);
      return std::unexpected(failed("MoveFileExW", from));
    }
    Sleep(pause_ms);
  }
  count_change();
  return {};
}

std::expected<void, std::string> WindowsFileSystem::copy_file(const std::wstring& from,
                                                              const std::wstring& to) {
  const UniqueFile source(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source) return std::unexpected(failed("CreateFileW", from));
  UniqueFile target(CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target) return std::unexpected(failed("CreateFileW", to));
  const auto give_up = [&](std::string error) -> std::expected<void, std::string> {
    // A part of a copy is nobody's file: it goes at once.
    target.close();
    DeleteFileW(to.c_str());
    return std::unexpected(std::move(error));
  };
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(source.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      return give_up(failed("ReadFile", from));
    }
    if (read == 0) break;
    DWORD written = 0;
    if (!WriteFile(target.get(), buffer.data(), read, &written, nullptr)) {
      return give_up(failed("WriteFile", to));
    }
    if (written != read) {
      return give_up("WriteFile on " + utf8_from_wide(to) + " failed: " + std::to_string(written) +
                     " of " + std::to_string(read) + " bytes written (a full disk)");
    }
  }
  if (!FlushFileBuffers(target.get())) return give_up(failed("FlushFileBuffers", to));
  count_change();
  return {};
}

std::expected<void, std::string> WindowsFileSystem::write_shortcut(const std::wstring& file,
                                                                   const std::wstring& program) {
  using Microsoft::WRL::ComPtr;
  if (kind(file) != PathKind::missing) {
    SetLastError(ERROR_FILE_EXISTS);
    return std::unexpected(failed("write_shortcut", file));
  }
  ComPtr<IShellLinkW> link;
  HRESULT result = CoCreateInstance(shell_link_class, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(link.GetAddressOf()));
  if (FAILED(result)) return std::unexpected(failed_with("CoCreateInstance", file, result));
  const auto folder = program.substr(0, program.find_last_of(L'\\'));
  link->SetPath(program.c_str());
  link->SetWorkingDirectory(folder.c_str());
  link->SetIconLocation(program.c_str(), 0);
  ComPtr<IPersistFile> persist;
  result = link.As(&persist);
  if (SUCCEEDED(result)) result = persist->Save(file.c_str(), TRUE);
  if (FAILED(result)) {
    DeleteFileW(file.c_str());
    return std::unexpected(failed_with("IPersistFile::Save", file, result));
  }
  count_change();
  return {};
}

std::expected<void, std::string> WindowsFileSystem::remove_file(const std::wstring& file) {
  // Another program may be reading the file for a moment (the shell a shortcut or the icon of a
  // program, a scanner): a removal refused for that is tried again, briefly, as a replacement is.
  constexpr int delete_attempts = 20;
  constexpr DWORD pause_ms = 100;
  for (int attempt = 1; !DeleteFileW(file.c_str()); ++attempt) {
    const DWORD error = GetLastError();
    if (attempt == delete_attempts ||
        (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
      SetLastError(error);
      return std::unexpected(failed("DeleteFileW", file));
    }
    Sleep(pause_ms);
  }
  count_change();
  // One that reads it with deletion allowed keeps its name listed, and so its folder from being
  // removed, until it lets go: the removal waits for the name to go.
  constexpr int listing_checks = 50;
  for (int check = 1; listed(file); ++check) {
    if (check == listing_checks) {
      return std::unexpected("DeleteFileW on " + utf8_from_wide(file) +
                             ": deleted, but another program still holds it open");
    }
    Sleep(pause_ms);
  }
  return {};
}

std::expected<void, std::string> WindowsFileSystem::remove_empty_folder(
    const std::wstring& folder) {
  if (!RemoveDirectoryW(folder.c_str())) {
    return std::unexpected(failed("RemoveDirectoryW", folder));
  }
  count_change();
  return {};
}

std::expected<std::string, std::string> WindowsFileSystem::read_file(const std::wstring& file) {
  const UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return std::unexpected(failed("CreateFileW", file));
  LARGE_INTEGER size{};
  // A record, a journal or a fixed runtime's file list: at most some thousand lines (a runtime has
  // a few hundred files); anything far larger is none of them.
  if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart > 4 * 1024 * 1024) {
    return std::unexpected("not a file of the setup's: " + utf8_from_wide(file));
  }
  std::string contents(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!ReadFile(handle.get(), contents.data(), static_cast<DWORD>(contents.size()), &read,
                nullptr)) {
    return std::unexpected(failed("ReadFile", file));
  }
  contents.resize(read);
  return contents;
}

std::expected<void, std::string> WindowsFileSystem::write_new_file(const std::wstring& file,
                                                                   std::string_view contents) {
  UniqueFile handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return std::unexpected(failed("CreateFileW", file));
  DWORD written = 0;
  if (!WriteFile(handle.get(), contents.data(), static_cast<DWORD>(contents.size()), &written,
                 nullptr) ||
      written != contents.size() || !FlushFileBuffers(handle.get())) {
    const auto error = failed("WriteFile", file);
    handle.close();
    DeleteFileW(file.c_str());
    return std::unexpected(error);
  }
  count_change();
  return {};
}

std::uint64_t WindowsFileSystem::file_size(const std::wstring& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return 0;
  // Widened before the shift, which a 32-bit value could not take: high 1 and low 5 give
  // 4294967301.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void WindowsFileSystem::report(std::string_view line) {
  append_to_log(line);
}

}  // namespace larkomir::installer::helper
