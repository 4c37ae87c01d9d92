/*
 * Answers the loader's questions about this machine with Windows calls. Failures are not reported
 * as errors: a value that cannot be read becomes nullopt, an unknown path an empty string, and a
 * file that cannot be queried counts as absent. override_sources hands the environment and policy
 * readers to honoured_sources along with the process's elevation, while registration reads the two
 * EdgeUpdate values. Nothing is cached, so each call sees the current state.
 */
#include "windows_machine.h"

#include <shobjidl.h>
#include <windows.h>

#include <memory>
#include <type_traits>

#include "webview2/loader/core/elevated_overrides.h"
#include "win32_support/owners.h"

namespace larkomir::webview2::loader::win32 {
namespace {

using win32_support::UniqueKey;

// Asks only for the right to query values, which is enough for read_value. A missing key and a
// refused one look the same to the caller: an empty UniqueKey.
UniqueKey open_key(HKEY root, const std::wstring& path, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return UniqueKey{key};
}

// A REG_SZ value, or a REG_DWORD value as decimal text (policies may be either).
std::optional<std::wstring> read_value(HKEY root, const std::wstring& path, const wchar_t* name,
                                       REGSAM view) {
  const auto key = open_key(root, path, view);
  if (!key) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  // Called without a buffer, this yields just the type and the size in bytes, which choose the
  // branch and the first buffer below.
  if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type == REG_DWORD) {
    DWORD number = 0;
    size = sizeof number;
    if (RegGetValueW(key.get(), nullptr, name, RRF_RT_REG_DWORD, nullptr, &number, &size) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::to_wstring(number);
  }
  // Other types, REG_EXPAND_SZ included, count as no value.
  if (type != REG_SZ) return std::nullopt;
  // RegGetValueW NUL-terminates; the value may change between the calls, so retry on growth.
  std::wstring text;
  for (LSTATUS status = ERROR_MORE_DATA; status == ERROR_MORE_DATA;) {
    // The size is in bytes and the buffer in characters, with one to spare: "abc" stored with its
    // terminator is 8 bytes, giving 5 characters. On ERROR_MORE_DATA, RegGetValueW has put the
    // larger size needed into size, and the next pass uses it.
    text.resize(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(key.get(), nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &size);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return std::nullopt;
  }
  // Cuts the text at its first NUL, dropping the terminator and the spare characters, which would
  // otherwise count in comparisons and joined paths.
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

HKEY root_key(loader::RegistryRoot root) {
  return root == loader::RegistryRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::optional<std::wstring> environment_variable(std::wstring_view name) {
  const std::wstring variable{name};
  std::wstring value;
  DWORD needed = GetEnvironmentVariableW(variable.c_str(), nullptr, 0);
  while (needed != 0) {
    value.resize(needed);
    const DWORD written = GetEnvironmentVariableW(variable.c_str(), value.data(), needed);
    // On success the count excludes the terminator, on a short buffer it includes it: for "abc",
    // needed is 4 and written is 3. A written value of needed or more means the variable grew in
    // between, so the loop repeats with that size.
    if (written < needed) {
      value.resize(written);
      return value;
    }
    needed = written;
  }
  return std::nullopt;
}

std::wstring executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // GetModuleFileNameW truncates a long path and returns the full buffer size, so only a smaller
    // length proves the path complete. Otherwise the buffer doubles, from 260 to 520 characters
    // and so on.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// A token that cannot be read counts as elevated: the user's overrides are then ignored, which
// costs a developer's setting at most, never the machine's safety.
loader::ProcessElevation process_elevation() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return loader::ProcessElevation::elevated;
  }
  // Takes ownership at once, so the token is closed on both returns below.
  const win32_support::UniqueHandle owned{token};
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!GetTokenInformation(owned.get(), TokenElevation, &elevation, sizeof elevation, &size)) {
    return loader::ProcessElevation::elevated;
  }
  return elevation.TokenIsElevated != 0 ? loader::ProcessElevation::elevated
                                        : loader::ProcessElevation::standard;
}

}  // namespace

loader::OverrideSources override_sources() {
  return loader::honoured_sources(
      {
          environment_variable,
          [](const loader::PolicyLocation& location) {
            // The view flag is 0, so policies are read from the process's default registry view,
            // unlike the registrations below, which name the 32-bit one.
            return read_value(root_key(location.root), location.key, location.value_name.c_str(),
                              0);
          },
      },
      process_elevation());
}

loader::ChannelRegistration registration(loader::RegistryRoot root,
                                         loader::ReleaseChannel channel) {
  // EdgeUpdate writes to the 32-bit registry view (HKLM\SOFTWARE\WOW6432Node on 64-bit Windows).
  const HKEY key = root_key(root);
  // The two values come from different keys and are read independently, so either may be present
  // without the other; the search decides what each combination means.
  return {read_value(key, loader::clients_key(channel), L"pv", KEY_WOW64_32KEY),
          read_value(key, loader::client_state_key(channel), L"EBWebView", KEY_WOW64_32KEY)};
}

bool file_exists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A folder with the right name does not count. The failure value has to be tested first, because
  // it has all bits set, the directory bit included.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

loader::AppIdentity app_identity() {
  loader::AppIdentity identity;
  win32_support::CoTaskString app_id;
  // The call fails when the process has not set an explicit ID, which is an ordinary case: the
  // field then keeps its default.
  if (SUCCEEDED(GetCurrentProcessExplicitAppUserModelID(app_id.put())) && app_id.get() != nullptr) {
    identity.app_user_model_id = app_id.get();
  }
  const auto path = executable_path();
  if (const auto separator = path.find_last_of(L"\\/"); separator != std::wstring::npos) {
    identity.executable_name = path.substr(separator + 1);
  }
  return identity;
}

std::wstring executable_directory() {
  const auto path = executable_path();
  const auto separator = path.find_last_of(L"\\/");
  // Cuts before the last separator, so "C:\App\host.exe" gives "C:\App".
  return separator == std::wstring::npos ? std::wstring{} : path.substr(0, separator);
}

}  // namespace larkomir::webview2::loader::win32
