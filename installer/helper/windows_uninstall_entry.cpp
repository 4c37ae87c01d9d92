// The uninstall entry's part of WindowsFileSystem: its key below HKCU, with the registry calls.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "installer/text.h"
#include "setup_log.h"
#include "uninstall_entry.h"
#include "win32_support/owners.h"
#include "windows_file_system.h"

namespace larkomir::installer::helper {
namespace {

using win32_support::UniqueKey;

// Takes the status as an argument because registry calls return their error instead of setting
// GetLastError(). Status 5 from opening the key reads "RegOpenKeyExW on the uninstall entry's key
// failed: error 5".
std::string refused(std::string_view call, std::wstring_view name, LSTATUS status) {
  return std::string(call) + " on the uninstall entry's " + utf8_from_wide(name) +
         " failed: error " + std::to_string(status);
}

// The value `name` of `key` when it is a string or a number; nothing when it is missing (or of
// another type, which the setup never wrote).
std::expected<std::optional<EntryValue>, std::string> read_value(HKEY key, std::wstring_view name) {
  // A view need not end in a zero, which the registry calls require, hence the copy.
  const std::wstring value_name(name);
  DWORD type = 0;
  DWORD size = 0;
  // With no buffer, this call yields only the type and the size in bytes, which decide how the
  // value is read below.
  LSTATUS status = RegQueryValueExW(key, value_name.c_str(), nullptr, &type, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (status != ERROR_SUCCESS) return std::unexpected(refused("RegQueryValueExW", name, status));
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    status = RegQueryValueExW(key, value_name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(&number), &size);
    if (status != ERROR_SUCCESS) return std::unexpected(refused("RegQueryValueExW", name, status));
    return EntryValue{.name = value_name, .value = static_cast<std::uint32_t>(number)};
  }
  if (type != REG_SZ) return std::nullopt;
  // The registry may hold a string without its closing zero, and a size that is not a whole number
  // of characters. The extra character covers both: 7 bytes give 3 + 1 characters, room for 8
  // bytes. A value that outgrows the buffer between the two calls ends as an error.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  status = RegQueryValueExW(key, value_name.c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(text.data()), &size);
  if (status != ERROR_SUCCESS) return std::unexpected(refused("RegQueryValueExW", name, status));
  // `size` is now the bytes really read. "1.0" stored with its zero is 8 bytes, so at most 4
  // characters are searched and the text is cut to 3; stored without it, 6 bytes limit the search
  // to 3.
  text.resize(wcsnlen(text.c_str(), std::min<std::size_t>(text.size(), size / sizeof(wchar_t))));
  return EntryValue{.name = value_name, .value = std::move(text)};
}

LSTATUS write_value(HKEY key, const EntryValue& value) {
  if (const auto* text = std::get_if<std::wstring>(&value.value)) {
    // The size of a REG_SZ counts the closing zero: "1.0" is written as 8 bytes.
    return RegSetValueExW(key, value.name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text->c_str()),
                          static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
  }
  const DWORD number = std::get<std::uint32_t>(value.value);
  return RegSetValueExW(key, value.name.c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&number), sizeof number);
}

// The setup built for tests can have its first write of a new entry refused, as a key the user
// cannot write would, so that its tests meet a placement failing at its last step.
bool refused_for_the_test(const UninstallEntry& entry) {
#ifdef LARKOMIR_SETUP_FOR_LOOPBACK_TESTS
  static bool refused_once = false;
  // Only the first write of an existing entry is refused; removing the key, or writing again
  // afterwards, goes through.
  if (entry.exists && !refused_once && std::getenv("LARKOMIR_TEST_REFUSE_ENTRY") != nullptr) {
    refused_once = true;
    return true;
  }
#else
  (void)entry;
#endif
  return false;
}

}  // namespace

std::expected<UninstallEntry, std::string> WindowsFileSystem::read_entry() {
  HKEY opened = nullptr;
  const LSTATUS status =
      RegOpenKeyExW(HKEY_CURRENT_USER, uninstall_key().c_str(), 0, KEY_QUERY_VALUE, &opened);
  // No key is a normal answer, not a failure: the caller gets a default entry.
  if (status == ERROR_FILE_NOT_FOUND) return UninstallEntry{};
  if (status != ERROR_SUCCESS) return std::unexpected(refused("RegOpenKeyExW", L"key", status));
  const UniqueKey key(opened);
  UninstallEntry entry{.exists = true, .values = {}};
  // Only the names in entry_value_names are read, so other values under the key never reach the
  // entry.
  for (const auto name : entry_value_names) {
    auto value = read_value(key.get(), name);
    if (!value) return std::unexpected(value.error());
    // The outer layer was the error, checked above; the inner one is empty for a missing value,
    // which is simply left out.
    if (*value) entry.values.push_back(std::move(**value));
  }
  return entry;
}

// Makes the key match the entry for every name in entry_value_names, so an entry from read_entry()
// can be written back to restore those values. A failure midway leaves the values already written
// in place.
std::expected<void, std::string> WindowsFileSystem::write_entry(const UninstallEntry& entry) {
  if (refused_for_the_test(entry)) {
    return std::unexpected(refused("RegCreateKeyExW", L"key", ERROR_ACCESS_DENIED));
  }
  const auto key_name = uninstall_key();
  if (!entry.exists) {
    const LSTATUS status = RegDeleteKeyW(HKEY_CURRENT_USER, key_name.c_str());
    // A key already gone is the wanted result, so removing it twice succeeds.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      return std::unexpected(refused("RegDeleteKeyW", L"key", status));
    }
    count_change();
    return {};
  }
  HKEY created = nullptr;
  // Opens the key if it exists, otherwise creates it. RegFlushKey below needs the query right
  // besides the right to set values.
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key_name.c_str(), 0, nullptr, 0,
                                   KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &created, nullptr);
  if (status != ERROR_SUCCESS) return std::unexpected(refused("RegCreateKeyExW", L"key", status));
  const UniqueKey key(created);
  for (const auto name : entry_value_names) {
    const auto given = std::find_if(entry.values.begin(), entry.values.end(),
                                    [&](const EntryValue& value) { return value.name == name; });
    const std::wstring value_name(name);
    // A name the entry lacks is deleted, so that no value of an earlier entry outlives this write;
    // one that was never there gives ERROR_FILE_NOT_FOUND, which passes.
    status = given != entry.values.end() ? write_value(key.get(), *given)
                                         : RegDeleteValueW(key.get(), value_name.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      return std::unexpected(refused("RegSetValueExW", name, status));
    }
  }
  // Flushed before it is counted, as count_change() may end the process: a counted entry has then
  // reached the disk.
  if (status = RegFlushKey(key.get()); status != ERROR_SUCCESS) {
    return std::unexpected(refused("RegFlushKey", L"key", status));
  }
  count_change();
  return {};
}

}  // namespace larkomir::installer::helper
