// The documented installation check: `pv` under the per-machine (32-bit view) and the per-user
// EdgeUpdate client key of the Evergreen runtime.
#include <cwchar>
#include <optional>
#include <string>
#include <utility>

#include "webview2/loader/core/release_channel.h"
#include "webview2/loader/core/runtime_search.h"
#include "webview2/loader/core/runtime_version.h"
#include "win32_support/owners.h"
#include "windows_runtime_platform.h"

namespace larkomir::installer::helper {
namespace {

namespace loader = larkomir::webview2::loader;

std::optional<std::wstring> read_pv(HKEY root) {
  // EdgeUpdate writes to the 32-bit registry view (WOW6432Node below HKLM on 64-bit Windows).
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, loader::clients_key(loader::ReleaseChannel::stable).c_str(), 0,
                    KEY_QUERY_VALUE | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const larkomir::win32_support::UniqueKey key(opened);
  std::optional<std::wstring> result;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), L"pv", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), L"pv", nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) == ERROR_SUCCESS) {
      value.resize(wcsnlen(value.c_str(), value.size()));
      result = std::move(value);
    }
  }
  return result;
}

}  // namespace

bool WindowsRuntimePlatform::runtime_registered() {
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const auto pv = read_pv(root);
    if (pv && loader::pv_means_installed(*pv)) return true;
  }
  return false;
}

}  // namespace larkomir::installer::helper
