/*
 * Scans a folder over and over, trying to put the payload in place of a named file in each
 * matching subfolder, until the stop file exists or the time limit passes. It prints two JSON
 * lines: one before the first scan, one with the totals.
 */
#include "swap_command.h"

#include <windows.h>

#include <string>

#include "json_writer.h"

namespace larkomir::test_helper {
namespace {

// Ends the loop even if the stop file never appears.
constexpr ULONGLONG longest_swap_ms = 10 * 60 * 1000;

// Overwrites in place if it can; otherwise it moves the target aside and copies to the freed name.
// The TRUE makes that second copy fail if a file is there again.
bool replace(const std::wstring& target, const std::wstring& payload) {
  if (CopyFileW(payload.c_str(), target.c_str(), FALSE)) return true;
  const std::wstring away = target + L".away";
  if (MoveFileExW(target.c_str(), away.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return CopyFileW(payload.c_str(), target.c_str(), TRUE) != 0;
  }
  return false;
}

}  // namespace

int swap(std::span<const std::wstring_view> args) {
  if (args.size() != 5) return 2;
  const std::wstring folder(args[0]);
  const std::wstring prefix(args[1]);
  const std::wstring file_name(args[2]);
  const std::wstring payload(args[3]);
  const std::wstring stop_file(args[4]);
  JsonWriter{}.flag("ready", true).print();

  long long found = 0;
  long long replaced = 0;
  const ULONGLONG deadline = GetTickCount64() + longest_swap_ms;
  while (GetFileAttributesW(stop_file.c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetTickCount64() < deadline) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + L"\\" + prefix + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring target = folder + L"\\" + entry.cFileName + L"\\" + file_name;
        // In a do-while loop, continue still evaluates the condition, so the search advances.
        if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        // Counts sightings, not distinct files: one file seen in three passes adds 3.
        ++found;
        if (replace(target, payload)) ++replaced;
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    Sleep(1);
  }
  JsonWriter{}.number("found", found).number("replaced", replaced).print();
  return 0;
}

}  // namespace larkomir::test_helper
