#include "host/win32/operating_system.h"

// The shell headers need windows.h before them.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <cstddef>
#include <string>
#include <vector>

#include "dpi.h"
#include "event_loop.h"
#include "host/utf16.h"
#include "host/win32/system_error.h"
#include "host_window.h"
#include "win32_support/owners.h"
#include "win32_support/wide_text.h"

namespace larkomir::host::win32 {
namespace {

// FOLDERID_LocalAppData and FOLDERID_ProgramFilesX86, declared here: the SDK's definitions live in
// libuuid's one object of every GUID, 40 KB that the executable would carry for these.
constexpr KNOWNFOLDERID local_app_data_folder_id = {
    0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
constexpr KNOWNFOLDERID program_files_x86_folder_id = {
    0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}};

// The folder's path, the buffer freed with CoTaskMemFree whether or not the call succeeded.
std::expected<Path, std::string> known_folder(const KNOWNFOLDERID& id) {
  win32_support::CoTaskString folder;
  const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, folder.put());
  if (FAILED(result) || folder.get() == nullptr) {
    return std::unexpected(describe_system_error(static_cast<std::uint32_t>(result)));
  }
  return Path(folder.get());
}

// The program's own module. Registering the class and creating its windows both use it, as Windows
// looks a class up by module and name.
HINSTANCE this_module() {
  return GetModuleHandleW(nullptr);
}

}  // namespace

DpiAwarenessFunctions Win32OperatingSystem::dpi_awareness_functions() {
  return find_dpi_awareness_functions();
}

std::expected<std::unique_ptr<EventLoop>, Error> Win32OperatingSystem::create_event_loop() {
  if (!HostWindow::register_class(this_module())) {
    return std::unexpected(Error(ErrorKind::runtime, "cannot register the window class: " +
                                                         describe_system_error(GetLastError())));
  }
  auto loop = Win32EventLoop::create(this_module());
  if (!loop) return std::unexpected(std::move(loop.error()));
  return std::unique_ptr<EventLoop>(std::move(*loop));
}

MonitorInfo Win32OperatingSystem::primary_monitor() {
  // The primary monitor's top left corner is the origin. HostWindow::create() picks its monitor in
  // the same way, so centring and creation work at the same DPI.
  const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the size is set beforehand.
  info.cbSize = sizeof info;
  MonitorInfo result;
  if (GetMonitorInfoW(monitor, &info)) {
    result.work_area = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  }
  // A factor relative to 96 DPI: 144 gives 1.5.
  result.scale_factor = static_cast<double>(monitor_dpi(monitor)) / default_dpi;
  return result;
}

std::optional<Rect> Win32OperatingSystem::overlapped_window_frame() {
  RECT frame{};
  // Takes no DPI, unlike window_frame(), and allows for no menu. Left and top come out negative.
  if (!AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE)) return std::nullopt;
  return Rect{frame.left, frame.top, frame.right, frame.bottom};
}

std::expected<std::unique_ptr<NativeWindow>, Error> Win32OperatingSystem::create_window(
    WindowId id, const WindowSpec& spec, const std::optional<CenteredPlacement>& placement,
    WindowEventSink& events) {
  auto window = HostWindow::create(this_module(), id, spec, placement, events);
  if (!window) return std::unexpected(std::move(window.error()));
  return std::unique_ptr<NativeWindow>(std::move(*window));
}

std::optional<Path> Win32OperatingSystem::current_executable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A cut-short path returns the full buffer size, so only a smaller length proves that it
    // fitted. The length leaves out the terminator.
    if (length < path.size()) {
      path.resize(length);
      return Path(std::move(path));
    }
    // Cut short: try again with a larger buffer, up to the longest path Windows knows.
    if (path.size() >= 32'768) return std::nullopt;
    // Doubles from 260 up to 33,280, the first size past the limit above; a path that fails to fit
    // there gives no result.
    path.resize(path.size() * 2);
  }
}

// Changes this process's environment, which child processes started later inherit by default.
void Win32OperatingSystem::set_environment_variable(std::string_view name, const Path& value) {
  const std::u16string wide_name = to_utf16(name);
  SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(wide_name.c_str()), value.c_str());
}

std::expected<Path, std::string> Win32OperatingSystem::local_app_data() {
  return known_folder(local_app_data_folder_id);
}

std::optional<Path> Win32OperatingSystem::program_files_x86() {
  auto folder = known_folder(program_files_x86_folder_id);
  if (!folder) return std::nullopt;
  return std::move(*folder);
}

std::uint16_t Win32OperatingSystem::user_default_ui_language() {
  return GetUserDefaultUILanguage();
}

std::optional<std::string> Win32OperatingSystem::locale_name(std::uint32_t lcid,
                                                             std::uint32_t flags) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const int length = LCIDToLocaleName(lcid, name, LOCALE_NAME_MAX_LENGTH, flags);
  // The length counts the terminating null: 0 is a failure and 1 an empty name. "en-US" gives 6,
  // of which 5 characters are converted.
  if (length <= 1) return std::nullopt;
  return win32_support::to_utf8(std::wstring_view(name, static_cast<std::size_t>(length - 1)));
}

QuestionAnswer Win32OperatingSystem::ask(void* owner, const Question& question) {
  // The owner must really be an HWND, such as HostWindow::native_handle() returns.
  return questions_.ask(static_cast<HWND>(owner), question);
}

void Win32OperatingSystem::dismiss_question() {
  questions_.dismiss();
}

// A token that cannot be read counts as an ordinary user's: the creation's failures are then
// waited for as usual, which costs a wait at most.
bool Win32OperatingSystem::running_as_local_system() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const win32_support::UniqueHandle owned{token};
  DWORD size = 0;
  GetTokenInformation(owned.get(), TokenUser, nullptr, 0, &size);
  if (size < sizeof(TOKEN_USER)) return false;
  // new[] aligns for any object, TOKEN_USER's pointer included.
  std::vector<std::byte> buffer(size);
  if (!GetTokenInformation(owned.get(), TokenUser, buffer.data(), size, &size)) return false;
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  return IsWellKnownSid(user->User.Sid, WinLocalSystemSid) != FALSE;
}

void Win32OperatingSystem::exit_process(int exit_code) {
  // Ends the process without unwinding the stack, so the destructors of callers' objects, windows
  // and loop included, do not run.
  ExitProcess(static_cast<UINT>(exit_code));
}

}  // namespace larkomir::host::win32
