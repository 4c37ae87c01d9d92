// larkomir-setup-helper.exe: the steps of the setup that NSIS cannot take well, run by the setup
// and its uninstaller from their temporary plug-in folder. Each command ends with a setup outcome
// (installer/setup_outcome.h) or 0/1 as listed, and appends what it did to the setup's log.
//
//   ensure-runtime                        brings the WebView2 Runtime when it is missing
//   bootstrapper-source                   prints the bootstrapper's address and its signer
//   program-running                       0 when no Ларкомир runs, 1 when one does
//   close-program <ms>                    closes a running Ларкомир; 0 when none runs any more
//   place-files <staging> <folder> <out> <start-menu-link> <desktop-link> yes|no
//                                         puts the staged files into the folder chosen for
//                                         <folder>, which it writes to the file <out>, with the
//                                         shortcuts (the desktop one only when wanted: yes)
//   installed-size <folder> <out>         writes the size of our files there in KiB to <out>
//   remove-files <folder> program|rest|all  removes recorded files of the installation there
//   remove-after-exit <folder> <pid>     has a copy of the helper remove the rest (the running
//                                         uninstaller in place) once process <pid> has ended
//   check-version <version> <out> <folder>...  21 and the newer installed version into <out>
//                                         when the entry or a program in a folder is newer
//   sweep-temporary-folder                removes what runs that did not end left in %TEMP%
//   log <text>...                         appends a line of the setup script's to the log
#include <windows.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "close_program.h"
#include "installed_version.h"
#include "installer/installation.h"
#include "installer/runtime_setup.h"
#include "installer/temporary_leftovers.h"
#include "installer/text.h"
#include "installer/version_guard.h"
#include "setup_log.h"
#include "win32_support/owners.h"
#include "windows_file_system.h"
#include "windows_runtime_platform.h"

namespace {

namespace installer = larkomir::installer;
using Arguments = std::span<const std::wstring_view>;

constexpr int wrong_arguments = 2;

int outcome(installer::SetupOutcome outcome) {
  return installer::exit_code(outcome);
}

std::string utf8(std::wstring_view text) {
  return installer::utf8_from_wide(text);
}

// A result for the script: UTF-16LE without a byte order mark or line break, which NSIS's
// FileReadUTF16LE reads back whole.
bool write_result(std::wstring_view file, std::wstring_view value) {
  const larkomir::win32_support::UniqueFile handle(
      CreateFileW(std::wstring(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return false;
  DWORD written = 0;
  const auto bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  return WriteFile(handle.get(), value.data(), bytes, &written, nullptr) && written == bytes;
}

installer::BootstrapperSource bootstrapper_source() {
#ifdef LARKOMIR_SETUP_FOR_LOOPBACK_TESTS
  // The setup built for tests only: its local server's address, given by the test.
  // It trusts the test's signer under the test's root, and waits less.
  const char* address = std::getenv("LARKOMIR_TEST_BOOTSTRAPPER_ADDRESS");
  return {.address = address != nullptr ? address : "",
          .signer = std::string(LARKOMIR_SETUP_TEST_SIGNER),
          .microsoft_root_required = false,
          .download_limit = std::chrono::seconds(LARKOMIR_SETUP_TEST_DOWNLOAD_LIMIT_S),
          .run_limit = std::chrono::seconds(LARKOMIR_SETUP_TEST_RUN_LIMIT_S)};
#else
  return {.address = std::string(installer::microsoft_bootstrapper_address),
          .signer = std::string(installer::microsoft_signer)};
#endif
}

#ifdef LARKOMIR_SETUP_FOR_LOOPBACK_TESTS
constexpr bool allow_loopback_http = true;
#else
constexpr bool allow_loopback_http = false;
#endif

int ensure_runtime(Arguments args) {
  if (!args.empty()) return wrong_arguments;
  installer::helper::WindowsRuntimePlatform platform;
  const auto source = bootstrapper_source();
  if (!installer::address_allowed(source.address, allow_loopback_http)) {
    platform.report("refused bootstrapper address: " + source.address);
    return outcome(installer::SetupOutcome::runtime_download_failed);
  }
  const auto result = installer::ensure_runtime(platform, source);
  platform.report("runtime step: " + std::string(installer::outcome_name(result)));
  return outcome(result);
}

int print_bootstrapper_source(Arguments args) {
  if (!args.empty()) return wrong_arguments;
  const auto source = bootstrapper_source();
  std::printf("%s\n%s\n", source.address.c_str(), source.signer.c_str());
  return 0;
}

int program_running(Arguments args) {
  if (!args.empty()) return wrong_arguments;
  return installer::helper::program_running() ? 1 : 0;
}

int close_program(Arguments args) {
  if (args.size() != 1) return wrong_arguments;
  const auto limit =
      std::chrono::milliseconds(std::wcstoul(std::wstring(args[0]).c_str(), nullptr, 10));
  const bool closed = installer::helper::close_program(limit);
  installer::helper::append_to_log(closed ? "no Larkomir runs" : "Larkomir did not close in time");
  return closed ? 0 : 1;
}

int place_files(Arguments args) {
  if (args.size() != 6 || (args[5] != L"yes" && args[5] != L"no")) return wrong_arguments;
  installer::helper::WindowsFileSystem files;
  // The shell's link object lives in a single-threaded apartment.
  larkomir::win32_support::OleInitialization com;
  if (const HRESULT result = com.initialize(); FAILED(result)) {
    files.report("OleInitialize failed: " + std::to_string(static_cast<unsigned long>(result)));
    return outcome(installer::SetupOutcome::helper_failed);
  }
  const std::wstring names[] = {std::wstring(installer::program_file_name),
                                std::wstring(installer::uninstaller_file_name)};
  const installer::Shortcut shortcuts[] = {
      {.path = std::wstring(args[3]), .wanted = true},
      {.path = std::wstring(args[4]), .wanted = args[5] == L"yes"}};
  const auto placed =
      installer::place_files(files, std::wstring(args[0]), std::wstring(args[1]), names, shortcuts);
  if (!placed) {
    files.report("files not placed: " + placed.error());
    return outcome(installer::SetupOutcome::files_not_placed);
  }
  files.report("files placed in " + utf8(placed->folder));
  if (!write_result(args[2], placed->folder)) {
    files.report("the result could not be written");
    return outcome(installer::SetupOutcome::helper_failed);
  }
  return 0;
}

int installed_size(Arguments args) {
  if (args.size() != 2) return wrong_arguments;
  installer::helper::WindowsFileSystem files;
  const std::wstring folder(args[0]);
  const auto record = installer::read_record(files, folder);
  if (!record) return outcome(installer::SetupOutcome::helper_failed);
  std::uint64_t bytes =
      files.file_size(installer::path_in(folder, installer::install_record_file_name));
  for (const auto& name : record->files) bytes += files.file_size(installer::path_in(folder, name));
  const auto kib = std::to_wstring((bytes + 1023) / 1024);
  return write_result(args[1], kib) ? 0 : outcome(installer::SetupOutcome::helper_failed);
}

// The temporary folder, with its final backslash; empty when Windows cannot say.
std::wstring temporary_folder() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return {};
  return std::wstring(temp, length);
}

// Removes a folder of ours with everything in it, `depth` levels down; links are removed, never
// followed.
void remove_tree(const std::wstring& folder, int depth) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(installer::path_in(folder, L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const auto path = installer::path_in(folder, name);
      const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(path.c_str());
      } else if (link || depth <= 0) {
        RemoveDirectoryW(path.c_str());
      } else {
        remove_tree(path, depth - 1);
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

// The copy of the helper cannot delete its own file while it runs: a command interpreter of the
// system's, started last, tries until it can (the copy ends at once) and removes its folder; what
// it misses, the next run's sweep takes.
void remove_own_folder_after_exit() {
  wchar_t self[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  wchar_t system[MAX_PATH + 1] = {};
  const UINT system_length = GetSystemDirectoryW(system, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH || system_length == 0 || system_length > MAX_PATH) return;
  const std::wstring file(self, length);
  const auto folder = file.substr(0, file.find_last_of(L'\\'));
  const auto interpreter = installer::path_in(std::wstring(system, system_length), L"cmd.exe");
  // The whole command in one more pair of quotes, which the interpreter takes off (its rule for a
  // /c command that starts with a quote); the loop tries a few thousand times, about a second.
  std::wstring command_line =
      L"\"" + interpreter + L"\" /d /q /c \"for /l %i in (1,1,3000) do @if exist \"" + file +
      L"\" del /f /q \"" + file + L"\" 2>nul & rd \"" + folder + L"\" 2>nul\"";
  const auto temp = temporary_folder();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (CreateProcessW(interpreter.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                     CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr,
                     temp.empty() ? nullptr : temp.c_str(), &startup, &started)) {
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
}

// A new folder in the temporary folder for a running uninstaller moved out of the way.
std::wstring new_parking_folder() {
  const auto temp = temporary_folder();
  if (temp.empty()) return {};
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const auto folder = temp + std::wstring(installer::parking_folder_prefix) +
                        std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
  }
  return {};
}

int remove_files(Arguments args) {
  if (args.size() != 2) return wrong_arguments;
  installer::RemovalPart part;
  if (args[1] == L"program") {
    part = installer::RemovalPart::program;
  } else if (args[1] == L"rest") {
    part = installer::RemovalPart::rest;
  } else if (args[1] == L"all") {
    part = installer::RemovalPart::all;
  } else {
    return wrong_arguments;
  }
  installer::helper::WindowsFileSystem files;
  const std::wstring folder(args[0]);
  const auto parking =
      part == installer::RemovalPart::program ? std::wstring() : new_parking_folder();
  const auto removed = installer::remove_installation(files, folder, part, parking);
  if (!parking.empty()) RemoveDirectoryW(parking.c_str());  // only when nothing was moved there
  if (!removed) {
    files.report("files not removed from " + utf8(folder) + ": " + removed.error());
    return outcome(installer::SetupOutcome::files_not_removed);
  }
  files.report("removed (" + utf8(args[1]) + ") from " + utf8(folder));
  return 0;
}

// The uninstaller running in place cannot remove its own file, which NSIS holds open: a copy of
// this helper, started from a folder of its own, waits for it to end and then removes the rest.
int remove_after_exit(Arguments args) {
  if (args.size() != 2) return wrong_arguments;
  const auto parking = new_parking_folder();
  wchar_t self[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  const auto copy = installer::path_in(parking, installer::helper_file_name);
  if (parking.empty() || length == 0 || length > MAX_PATH || !CopyFileW(self, copy.c_str(), TRUE)) {
    installer::helper::append_to_log("the uninstaller's file stays: no copy of the helper");
    return outcome(installer::SetupOutcome::helper_failed);
  }
  std::wstring command_line = L"\"" + copy + L"\" wait-and-remove " + std::wstring(args[1]) +
                              L" \"" + std::wstring(args[0]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(copy.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr, parking.c_str(), &startup,
                      &started)) {
    installer::helper::append_to_log(
        "the uninstaller's file stays: the helper's copy did not start");
    return outcome(installer::SetupOutcome::helper_failed);
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return 0;
}

int wait_and_remove(Arguments args) {
  if (args.size() != 2) return wrong_arguments;
  const auto process_id =
      static_cast<DWORD>(std::wcstoul(std::wstring(args[0]).c_str(), nullptr, 10));
  if (const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, process_id); process != nullptr) {
    constexpr DWORD longest_wait_ms = 60'000;
    WaitForSingleObject(process, longest_wait_ms);
    CloseHandle(process);
  }
  const int removed = remove_files(std::array{args[1], std::wstring_view(L"rest")});
  remove_own_folder_after_exit();
  return removed;
}

// Every run of the setup and the uninstaller: what runs that ended badly (killed, a power cut)
// left in the temporary folder goes (installer/temporary_leftovers.h).
int sweep_temporary_folder(Arguments args) {
  if (!args.empty()) return wrong_arguments;
  const auto temp = temporary_folder();
  if (temp.empty()) return 0;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((temp + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FILETIME now_file_time{};
  GetSystemTimeAsFileTime(&now_file_time);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || name == L"." ||
        name == L"..") {
      continue;
    }
    const auto folder = temp + name;
    const auto helper = installer::path_in(folder, installer::helper_file_name);
    const auto written = ticks(found.ftLastWriteTime);
    const auto now = ticks(now_file_time);
    const installer::TemporaryFolder candidate{
        .name = name,
        .holds_helper = GetFileAttributesW(helper.c_str()) != INVALID_FILE_ATTRIBUTES,
        .since_written = std::chrono::seconds(now > written ? (now - written) / 10'000'000 : 0)};
    if (!installer::leftover_of_ours(candidate)) continue;
    // Windows refuses to delete a running program's file: a run still going keeps its folder.
    if (candidate.holds_helper && !DeleteFileW(helper.c_str())) continue;
    remove_tree(folder, 2);
    installer::helper::append_to_log("removed what a run that did not end left: " + utf8(folder));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return 0;
}

int check_version(Arguments args) {
  if (args.size() < 2) return wrong_arguments;
  const std::vector<std::wstring> chosen(args.begin() + 2, args.end());
  installer::helper::WindowsFileSystem files;
  const auto versions =
      installer::helper::installed_versions(installer::guarded_folders(files, chosen));
  const auto ours = utf8(args[0]);
  const auto newer = installer::newer_installed_version(ours, versions);
  if (!newer) return 0;
  installer::helper::append_to_log("a newer version is installed: " + *newer +
                                   " (this setup: " + ours + ")");
  write_result(args[1], installer::wide_from_utf8(*newer).value_or(L""));
  return outcome(installer::SetupOutcome::newer_version_installed);
}

int log_line(Arguments args) {
  // The words as given: a line with quotes of its own (a command line) reaches us split.
  std::string line;
  for (const auto word : args) {
    if (!line.empty()) line += ' ';
    line += utf8(word);
  }
  installer::helper::append_to_log(line);
  return 0;
}

struct Command {
  std::wstring_view name;
  int (*run)(Arguments);
};

constexpr Command commands[] = {
    {L"ensure-runtime", ensure_runtime},
    {L"bootstrapper-source", print_bootstrapper_source},
    {L"program-running", program_running},
    {L"close-program", close_program},
    {L"place-files", place_files},
    {L"installed-size", installed_size},
    {L"remove-files", remove_files},
    {L"check-version", check_version},
    {L"remove-after-exit", remove_after_exit},
    {L"wait-and-remove", wait_and_remove},
    {L"sweep-temporary-folder", sweep_temporary_folder},
    {L"log", log_line},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return wrong_arguments;
  const std::vector<std::wstring_view> args(argv + 2, argv + argc);
  for (const auto& command : commands) {
    if (command.name == argv[1]) return command.run(args);
  }
  return wrong_arguments;
}
