// larkomir-setup-helper.exe: the steps of the setup that NSIS cannot take well, run by the setup
// and its uninstaller from their temporary plug-in folder, once a run: each whole run is one
// command. Each ends with a setup outcome (installer/setup_outcome.h) and appends what it did to
// the setup's log.
//
//   install ...                           the whole installation (see install below)
//   uninstall ...                         the whole uninstall (see uninstall below)
//   check-version <version> <out> <folder>...  21 and the newer installed version into <out>
//                                         when the entry or a program in a folder is newer (the
//                                         setup with a window asks before its pages)
//   bootstrapper-source                   prints the bootstrapper's address and its signer
//   wait-and-remove <pid> <folder>        run by the uninstaller's copy of the helper: the rest
//                                         of the installation once process <pid> has ended
//   log <text>...                         appends a line of the setup script's to the log
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "close_program.h"
#include "config/identity.h"
#include "installed_version.h"
#include "installer/installation.h"
#include "installer/runtime_files.h"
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

// Brings the runtime when it is missing: by the bootstrapper downloaded from its source, or by the
// installer file given (carried by the setup or beside it), checked and run the same way.
int ensure_runtime(std::wstring_view carried_file) {
  installer::helper::WindowsRuntimePlatform platform;
  auto source = bootstrapper_source();
  source.carried_file = std::wstring(carried_file);
  if (carried_file.empty() && !installer::address_allowed(source.address, allow_loopback_http)) {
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

// What the new entry says of this setup, dated today.
installer::EntryFacts entry_facts(std::wstring_view version) {
  SYSTEMTIME today{};
  GetLocalTime(&today);
  wchar_t date[16] = {};
  std::swprintf(date, std::size(date), L"%04u%02u%02u", unsigned{today.wYear},
                unsigned{today.wMonth}, unsigned{today.wDay});
  return {.display_name =
              installer::wide_from_utf8(larkomir::config::product_name).value_or(L"Larkomir"),
          .version = std::wstring(version),
          .publisher = installer::wide_from_utf8(larkomir::config::maker_name).value_or(L""),
          .install_date = date};
}

// The setup built for tests can have a staged file (named by LARKOMIR_TEST_SWAP_STAGED) replaced
// before the helper checks it, as another process of the user could between NSIS's extraction and
// the placement.
void swap_staged_file_for_the_test([[maybe_unused]] std::wstring_view staging) {
#ifdef LARKOMIR_SETUP_FOR_LOOPBACK_TESTS
  const char* name = std::getenv("LARKOMIR_TEST_SWAP_STAGED");
  if (name == nullptr) return;
  const auto staged = installer::path_in(staging, installer::wide_from_utf8(name).value_or(L""));
  const larkomir::win32_support::UniqueFile file(CreateFileW(
      staged.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) WriteFile(file.get(), "MZ not the packed file", 22, &written, nullptr);
#endif
}

// The fixed runtime's staged files with their digests, from the list the setup unpacked, once the
// list itself is the one the setup was built with (held, like the files, until they are placed).
std::expected<std::vector<installer::CarriedFile>, std::string> runtime_files(
    installer::helper::WindowsFileSystem& files, std::wstring_view list, std::string_view digest) {
  const auto list_digest = files.hold_and_digest(std::wstring(list));
  if (!list_digest) return std::unexpected(list_digest.error());
  if (*list_digest != digest) {
    return std::unexpected("the runtime's file list " + utf8(list) +
                           " is not the one the setup packed (SHA-256 " + *list_digest + ")");
  }
  const auto text = files.read_file(std::wstring(list));
  if (!text) return std::unexpected(text.error());
  return installer::parse_runtime_files(*text);
}

// Places the staged files, the shortcuts and the entry (install's arguments 0 to 8: the last two
// the packed program's and uninstaller's SHA-256), with the fixed runtime's files when
// `runtime_list` names their list (checked against `runtime_list_digest`), and writes the folder
// installed to into the result file; the folder, or the outcome.
std::expected<std::wstring, int> place_files(Arguments args, std::wstring_view runtime_list,
                                             std::string_view runtime_list_digest) {
  installer::helper::WindowsFileSystem files;
  // The shell's link object lives in a single-threaded apartment.
  larkomir::win32_support::OleInitialization com;
  if (const HRESULT result = com.initialize(); FAILED(result)) {
    files.report("OleInitialize failed: " + std::to_string(static_cast<unsigned long>(result)));
    return std::unexpected(outcome(installer::SetupOutcome::helper_failed));
  }
  // The helper too: the uninstaller runs a copy of the installed one rather than carry its own.
  std::vector<std::wstring> names = {std::wstring(installer::program_file_name),
                                     std::wstring(installer::uninstaller_file_name),
                                     std::wstring(installer::helper_file_name)};
  swap_staged_file_for_the_test(args[0]);
  // The program's and the uninstaller's digests were taken when the setup was built; the helper's
  // copy must be this running helper, whose file cannot change while it runs.
  wchar_t self[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH)
    return std::unexpected(outcome(installer::SetupOutcome::helper_failed));
  const auto own_digest = files.hold_and_digest(std::wstring(self, length));
  if (!own_digest) {
    files.report(own_digest.error());
    return std::unexpected(outcome(installer::SetupOutcome::helper_failed));
  }
  std::vector<std::string> digests = {utf8(args[7]), utf8(args[8]), *own_digest};
  if (!runtime_list.empty()) {
    auto runtime = runtime_files(files, runtime_list, runtime_list_digest);
    if (!runtime) {
      files.report(runtime.error());
      files.release_held_files();
      return std::unexpected(outcome(installer::SetupOutcome::files_not_placed));
    }
    for (auto& file : *runtime) {
      names.push_back(std::move(file.path));
      digests.push_back(std::move(file.sha256));
    }
  }
  const installer::Shortcut shortcuts[] = {
      {.path = std::wstring(args[3]), .wanted = true},
      {.path = std::wstring(args[4]), .wanted = args[5] == L"yes"}};
  const auto placed = installer::place_files(files, std::wstring(args[0]), std::wstring(args[1]),
                                             names, digests, shortcuts, entry_facts(args[6]));
  if (!placed) {
    files.report("files not placed: " + placed.error());
    return std::unexpected(outcome(installer::SetupOutcome::files_not_placed));
  }
  files.report("files placed in " + utf8(placed->folder));
  if (!write_result(args[2], placed->folder)) {
    files.report("the result could not be written");
    return std::unexpected(outcome(installer::SetupOutcome::helper_failed));
  }
  return placed->folder;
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

// The text after "--": the words the script passed (a command line of its own reaches us split).
std::string words_after_separator(Arguments& args) {
  std::string line;
  const auto separator = std::find(args.begin(), args.end(), std::wstring_view(L"--"));
  if (separator == args.end()) return line;
  for (auto word = separator + 1; word != args.end(); ++word) {
    if (!line.empty()) line += ' ';
    line += utf8(*word);
  }
  args = args.first(static_cast<std::size_t>(separator - args.begin()));
  return line;
}

std::wstring wide(std::string_view text) {
  return installer::wide_from_utf8(text).value_or(L"");
}

// A question of the setup's, owned by its window; true for Yes (or OK).
bool user_agrees(HWND owner, const std::string& question, UINT buttons) {
  const auto caption = L"Установка " + wide(larkomir::config::product_name);
  const int answer =
      MessageBoxW(owner, wide(question).c_str(), caption.c_str(), buttons | MB_ICONQUESTION);
  return answer == IDYES || answer == IDOK;
}

// The script tells an outcome the user chose (a question answered No) from one that went wrong,
// which it explains.
constexpr std::wstring_view declined_result = L"declined";

int logged_exit(int code) {
  installer::helper::append_to_log("exit " + std::to_string(code));
  return code;
}

// A whole installation in one run, after the setup's pages: what killed runs left in %TEMP% goes,
// an older version over a newer one is refused (silent), asked (with a window) or allowed (asked
// already), a running instance is closed (asked first with a window), the staged files, the
// shortcuts and the entry are put in place, an old copy in another folder goes, and the runtime is
// brought when asked for. The folder installed to, or "declined", goes to <out>; the exit code is
// the setup's outcome.
//   install <staging> <folder> <out> <start-menu-link> <desktop-link> yes|no <version>
//           <program's SHA-256> <uninstaller's SHA-256> refuse|ask|allow <owner window>
//           <runtime step>
//           -- <the setup's command line>
// where the runtime step is one of
//   runtime                   the bootstrapper downloaded and run when the runtime is missing
//   run=<file>                the installer file the setup carries (or finds beside itself), run
//                             the same way
//   fixed=<SHA-256>=<list>    a fixed runtime placed with the program's files: the staged files
//                             of the list (installer/runtime_files.h), whose own digest is given
//   no-runtime                nothing
int install(Arguments args) {
  const auto command_line = words_after_separator(args);
  if (args.size() != 12 || (args[5] != L"yes" && args[5] != L"no") ||
      (args[9] != L"refuse" && args[9] != L"ask" && args[9] != L"allow")) {
    return wrong_arguments;
  }
  const std::wstring_view step = args[11];
  constexpr std::wstring_view run_prefix = L"run=";
  constexpr std::wstring_view fixed_prefix = L"fixed=";
  constexpr std::size_t digest_length = 64;
  std::wstring_view runtime_list;
  std::string runtime_list_digest;
  if (step.starts_with(fixed_prefix)) {
    const auto rest = step.substr(fixed_prefix.size());
    if (rest.size() <= digest_length + 1 || rest[digest_length] != L'=') return wrong_arguments;
    runtime_list_digest = utf8(rest.substr(0, digest_length));
    runtime_list = rest.substr(digest_length + 1);
  } else if (step != L"runtime" && step != L"no-runtime" &&
             (!step.starts_with(run_prefix) || step.size() == run_prefix.size())) {
    return wrong_arguments;
  }
  const std::wstring chosen(args[1]);
  const auto version = utf8(args[6]);
  const auto owner = reinterpret_cast<HWND>(
      static_cast<std::uintptr_t>(std::wcstoull(std::wstring(args[10]).c_str(), nullptr, 10)));
  installer::helper::append_to_log("setup " + version + " started: " + command_line);
  sweep_temporary_folder({});

  installer::helper::WindowsFileSystem files;
  const auto entry = files.read_entry();
  std::wstring old_location;
  if (entry) {
    for (const auto& value : entry->values) {
      if (const auto* text = std::get_if<std::wstring>(&value.value);
          text != nullptr && value.name == L"InstallLocation") {
        old_location = *text;
      }
    }
  }

  if (args[9] != L"allow") {
    const std::wstring guarded[] = {chosen, old_location};
    const auto versions =
        installer::helper::installed_versions(installer::guarded_folders(files, guarded));
    if (const auto newer = installer::newer_installed_version(version, versions)) {
      installer::helper::append_to_log("a newer version is installed: " + *newer +
                                       " (this setup: " + version + ")");
      if (args[9] == L"refuse" ||
          !user_agrees(owner,
                       "Уже установлена более новая версия " +
                           std::string(larkomir::config::product_name) + " (" + *newer +
                           "). Заменить её версией " + version + "?",
                       MB_YESNO | MB_DEFBUTTON2)) {
        write_result(args[2], declined_result);
        return logged_exit(outcome(installer::SetupOutcome::newer_version_installed));
      }
    }
  }

  if (installer::helper::program_running()) {
    if (owner != nullptr && !user_agrees(owner,
                                         std::string(larkomir::config::product_name) +
                                             " запущен. Закрыть его и продолжить установку?",
                                         MB_OKCANCEL)) {
      write_result(args[2], declined_result);
      return logged_exit(outcome(installer::SetupOutcome::program_still_running));
    }
    constexpr std::chrono::milliseconds close_limit{15'000};
    if (!installer::helper::close_program(close_limit)) {
      installer::helper::append_to_log("Larkomir did not close in time");
      return logged_exit(outcome(installer::SetupOutcome::program_still_running));
    }
    installer::helper::append_to_log("no Larkomir runs");
  }

  const auto folder = place_files(args.first(9), runtime_list, runtime_list_digest);
  if (!folder) return logged_exit(folder.error());
  installer::helper::append_to_log("installed " + version + " in " + utf8(*folder));
  if (!old_location.empty() &&
      CompareStringOrdinal(old_location.c_str(), -1, folder->c_str(), -1, TRUE) != CSTR_EQUAL) {
    // An installation moved to another folder: the old copy goes, by its own record.
    (void)remove_files(std::array{std::wstring_view(old_location), std::wstring_view(L"all")});
  }
  if (step == L"runtime") return logged_exit(ensure_runtime({}));
  if (step.starts_with(run_prefix)) {
    return logged_exit(ensure_runtime(step.substr(run_prefix.size())));
  }
  return logged_exit(0);
}

// A whole uninstall in one run: the program closed and its recorded files removed first (while any
// stays, everything else stays for another try); then the shortcuts and the entry, while the entry
// names this folder; then the rest, by a copy of this helper once the uninstaller running in place
// (process <pid>) has ended, or at once.
//   uninstall <folder> <start-menu-link> <desktop-link> <pid>|copy -- <the command line>
int uninstall(Arguments args) {
  const auto command_line = words_after_separator(args);
  if (args.size() != 4) return wrong_arguments;
  const std::wstring folder(args[0]);
  installer::helper::append_to_log("uninstaller started: " + command_line);
  sweep_temporary_folder({});
  if (installer::helper::program_running()) {
    constexpr std::chrono::milliseconds close_limit{15'000};
    if (!installer::helper::close_program(close_limit)) {
      installer::helper::append_to_log("Larkomir did not close in time");
      return logged_exit(outcome(installer::SetupOutcome::program_still_running));
    }
  }
  if (const int removed = remove_files(std::array{args[0], std::wstring_view(L"program")});
      removed != 0) {
    return logged_exit(removed);
  }
  installer::helper::WindowsFileSystem files;
  const auto entry = files.read_entry();
  bool entry_is_ours = entry.has_value();
  if (entry) {
    for (const auto& value : entry->values) {
      if (const auto* text = std::get_if<std::wstring>(&value.value);
          text != nullptr && value.name == L"InstallLocation") {
        entry_is_ours =
            CompareStringOrdinal(text->c_str(), -1, folder.c_str(), -1, TRUE) == CSTR_EQUAL;
      }
    }
  }
  if (entry_is_ours) {
    for (const auto link : {args[1], args[2]}) {
      const std::wstring shortcut(link);
      if (files.kind(shortcut) == installer::PathKind::missing) continue;
      if (auto removed = files.remove_file(shortcut); !removed) files.report(removed.error());
    }
    if (auto removed = files.write_entry({}); !removed) files.report(removed.error());
  }
  // The program is gone: what stays of the rest is logged and taken by the next run.
  (void)(args[3] == L"copy" ? remove_files(std::array{args[0], std::wstring_view(L"rest")})
                            : remove_after_exit(std::array{args[0], args[3]}));
  installer::helper::append_to_log("uninstalled from " + utf8(folder));
  return logged_exit(0);
}

struct Command {
  std::wstring_view name;
  int (*run)(Arguments);
};

constexpr Command commands[] = {
    {L"install", install},
    {L"uninstall", uninstall},
    {L"check-version", check_version},
    {L"bootstrapper-source", print_bootstrapper_source},
    {L"wait-and-remove", wait_and_remove},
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
