// The bootstrapper's download: WinHTTP with the system's proxy settings and bounded time-outs,
// into a new file in the user's temporary folder.
#include <windows.h>
#include <winhttp.h>

#include <array>
#include <fstream>

#include "last_error_text.h"
#include "win32_support/owners.h"
#include "win32_support/wide_text.h"
#include "windows_runtime_platform.h"

namespace larkomir::installer::helper {
namespace {

// Time-outs of each step, in milliseconds: resolving, connecting, sending, receiving.
constexpr int resolve_time_out_ms = 30'000;
constexpr int connect_time_out_ms = 30'000;
constexpr int send_time_out_ms = 30'000;
constexpr int receive_time_out_ms = 60'000;
// Microsoft's bootstrapper is about 2 MB; anything far larger is not it.
constexpr std::uint64_t largest_download = 64ull * 1024 * 1024;

using InternetHandle = larkomir::win32_support::UniqueHandleOf<HINTERNET, &WinHttpCloseHandle>;

// The session with the system's proxy settings: automatic proxy where Windows offers it (8.1 and
// later), else the WinHTTP default configuration.
HINTERNET open_session() {
  constexpr wchar_t agent[] = L"Larkomir-Setup";
  HINTERNET session = WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) {
    session = WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                          WINHTTP_NO_PROXY_BYPASS, 0);
  }
  return session;
}

std::expected<std::filesystem::path, std::string> new_download_file() {
  std::array<wchar_t, MAX_PATH + 1> folder{};
  if (GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()) == 0) {
    return std::unexpected(last_error_text("GetTempPathW"));
  }
  std::array<wchar_t, MAX_PATH + 1> file{};
  if (GetTempFileNameW(folder.data(), L"wv2", 0, file.data()) == 0) {
    return std::unexpected(last_error_text("GetTempFileNameW"));
  }
  // The bootstrapper must keep the .exe suffix to be started.
  std::filesystem::path path(file.data());
  DeleteFileW(path.c_str());
  path.replace_extension(L".exe");
  return path;
}

}  // namespace

std::expected<std::filesystem::path, std::string> WindowsRuntimePlatform::download(
    std::string_view address) {
  const std::wstring url = larkomir::win32_support::to_wide(address);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    return std::unexpected(last_error_text("WinHttpCrackUrl"));
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

  const InternetHandle session(open_session());
  if (!session) return std::unexpected(last_error_text("WinHttpOpen"));
  WinHttpSetTimeouts(session.get(), resolve_time_out_ms, connect_time_out_ms, send_time_out_ms,
                     receive_time_out_ms);
  const InternetHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return std::unexpected(last_error_text("WinHttpConnect"));
  const InternetHandle request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                                  WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                  secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return std::unexpected(last_error_text("WinHttpOpenRequest"));
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0)) {
    return std::unexpected(last_error_text("WinHttpSendRequest"));
  }
  if (!WinHttpReceiveResponse(request.get(), nullptr)) {
    return std::unexpected(last_error_text("WinHttpReceiveResponse"));
  }
  DWORD status = 0;
  DWORD status_size = sizeof status;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::unexpected(last_error_text("WinHttpQueryHeaders"));
  }
  if (status != 200) return std::unexpected("HTTP status " + std::to_string(status));

  auto file = new_download_file();
  if (!file) return file;
  std::ofstream output(*file, std::ios::binary | std::ios::trunc);
  if (!output)
    return std::unexpected("cannot create " + larkomir::win32_support::to_utf8(file->wstring()));
  std::uint64_t received = 0;
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    DWORD read = 0;
    if (!WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
      const auto error = last_error_text("WinHttpReadData");
      output.close();
      remove(*file);
      return std::unexpected(error);
    }
    if (read == 0) break;
    received += read;
    if (received > largest_download) {
      output.close();
      remove(*file);
      return std::unexpected("the download is larger than any bootstrapper");
    }
    output.write(buffer.data(), static_cast<std::streamsize>(read));
  }
  output.close();
  if (!output || received == 0) {
    remove(*file);
    return std::unexpected("nothing was written");
  }
  return file;
}

}  // namespace larkomir::installer::helper
