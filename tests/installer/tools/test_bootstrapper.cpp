// A stand-in for Microsoft's WebView2 bootstrapper in the setup's tests. Run with /silent
// /install it does what a per-user runtime install leaves behind: the runtime (here our double)
// in %LOCALAPPDATA%\Microsoft\EdgeWebView\Application\<version>, and the EdgeUpdate values `pv`
// (Clients) and `EBWebView` (ClientState) under HKCU in the 32-bit view. It appends a line to
// %TEMP%\larkomir-test-bootstrapper.log with the size of its own file, so a test can tell whether
// it ran, and which copy did.
#include <windows.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "webview2/loader/core/release_channel.h"
#include "webview2/loader/core/runtime_search.h"

namespace {

namespace loader = larkomir::webview2::loader;
constexpr wchar_t runtime_version[] = L"120.0.2210.91";

bool write_value(const std::wstring& key_name, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_name.c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const bool written =
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
      ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

std::filesystem::path known_temp() {
  std::array<wchar_t, MAX_PATH + 1> folder{};
  GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  return folder.data();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  {
    std::FILE* log = _wfopen((known_temp() / L"larkomir-test-bootstrapper.log").c_str(), L"a");
    if (log != nullptr) {
      std::array<wchar_t, MAX_PATH + 1> self{};
      GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
      WIN32_FILE_ATTRIBUTE_DATA data{};
      GetFileAttributesExW(self.data(), GetFileExInfoStandard, &data);
      std::fprintf(log, "ran %lu\n", data.nFileSizeLow);
      std::fclose(log);
    }
  }
  if (argc != 3 || std::wstring_view(argv[1]) != L"/silent" ||
      std::wstring_view(argv[2]) != L"/install") {
    return 87;
  }
  std::array<wchar_t, 32768> local{};
  if (GetEnvironmentVariableW(L"LOCALAPPDATA", local.data(), static_cast<DWORD>(local.size())) ==
      0) {
    return 3;
  }
  const std::filesystem::path folder = std::filesystem::path(local.data()) / L"Microsoft" /
                                       L"EdgeWebView" / L"Application" / runtime_version;
  std::error_code error;
  std::filesystem::create_directories(folder / L"EBWebView" / L"x64", error);
  if (error) return 4;
  const auto dll = folder / L"EBWebView" / L"x64" / L"EmbeddedBrowserWebView.dll";
  if (!CopyFileW(RUNTIME_DOUBLE_DLL, dll.c_str(), FALSE)) return 5;
  const auto channel = loader::ReleaseChannel::stable;
  if (!write_value(loader::client_state_key(channel), L"EBWebView", folder.wstring())) return 6;
  if (!write_value(loader::clients_key(channel), L"pv", runtime_version)) return 7;
  return 0;
}
