// The bootstrapper's download: WinHTTP with the system's proxy settings, each step's time-out cut
// to what is left of the overall deadline, into a new file in a new folder of the user's temporary
// folder.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <array>
#include <memory>

#include "installer/text.h"
#include "last_error_text.h"
#include "win32_support/owners.h"
#include "win32_support/wide_text.h"
#include "windows_runtime_platform.h"

namespace larkomir::installer::helper {
namespace {

using win32_support::UniqueFile;

// Longest wait for one step, in milliseconds, before the overall deadline cuts it shorter.
constexpr DWORD longest_step_ms = 60'000;
// Microsoft's bootstrapper is about 2 MB; anything far larger is not it.
constexpr std::uint64_t largest_download = 64ull * 1024 * 1024;

using InternetHandle = larkomir::win32_support::UniqueHandleOf<HINTERNET, &WinHttpCloseHandle>;
using Clock = std::chrono::steady_clock;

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

// A folder no one else has: CreateDirectoryW fails on one that exists, so a folder prepared in
// advance by someone else is never used.
std::expected<std::wstring, std::string> new_folder() {
  std::array<wchar_t, MAX_PATH + 1> temp{};
  const DWORD length = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
  if (length == 0 || length > MAX_PATH) return std::unexpected(last_error_text("GetTempPathW"));
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const auto folder =
        std::wstring(temp.data(), length) + L"Larkomir-bootstrapper-" +
        std::to_wstring(GetCurrentProcessId()) + L"-" +
        std::to_wstring(static_cast<unsigned long long>(counter.QuadPart) + attempt);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      return std::unexpected(last_error_text("CreateDirectoryW"));
    }
  }
  return std::unexpected("no new folder for the download");
}

// The request sent and its headers received, on a thread of its own: a server that sends its
// headers a byte at a time renews every WinHTTP time-out with each byte, so only a wait from
// outside bounds them.
struct HeaderExchange {
  HINTERNET request = nullptr;
  bool received = false;
  std::string failure;
};

DWORD WINAPI exchange_headers(void* context) {
  auto& exchange = *static_cast<HeaderExchange*>(context);
  if (!WinHttpSendRequest(exchange.request, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                          WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
    exchange.failure = last_error_text("WinHttpSendRequest");
  } else if (!WinHttpReceiveResponse(exchange.request, nullptr)) {
    exchange.failure = last_error_text("WinHttpReceiveResponse");
  } else {
    exchange.received = true;
  }
  return 0;
}

class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit) : end_(Clock::now() + limit) {}
  [[nodiscard]] bool passed() const { return Clock::now() >= end_; }
  [[nodiscard]] DWORD left_ms() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return static_cast<DWORD>(std::max<long long>(left, 0));
  }
  // What is left, at most one step's time-out, at least 1 ms.
  [[nodiscard]] int step_ms() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, longest_step_ms));
  }

 private:
  Clock::time_point end_;
};

}  // namespace

std::expected<std::wstring, DownloadError> WindowsRuntimePlatform::download(
    std::string_view address, std::chrono::milliseconds limit) {
  const Deadline deadline(limit);
  // A failed call after the deadline passed failed because of it (its time-out was cut short).
  const auto failure = [&deadline](std::string reason) {
    return std::unexpected(
        DownloadError{.reason = std::move(reason), .deadline_passed = deadline.passed()});
  };
  // Each time-out bounds one wait (the receive time-out one read, which a byte a second renews);
  // the response time-out bounds receiving the headers as a whole.
  const auto cut_time_outs = [&deadline](HINTERNET handle) {
    const int step = deadline.step_ms();
    WinHttpSetTimeouts(handle, step, step, step, step);
    const auto headers = static_cast<DWORD>(step);
    WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, const_cast<DWORD*>(&headers),
                     sizeof headers);
  };

  const std::wstring url = larkomir::win32_support::to_wide(address);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    return failure(last_error_text("WinHttpCrackUrl"));
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

  InternetHandle session(open_session());
  if (!session) return failure(last_error_text("WinHttpOpen"));
  cut_time_outs(session.get());
  InternetHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return failure(last_error_text("WinHttpConnect"));
  InternetHandle request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return failure(last_error_text("WinHttpOpenRequest"));
  cut_time_outs(request.get());
  {
    auto exchange = std::make_unique<HeaderExchange>();
    exchange->request = request.get();
    const win32_support::UniqueHandle thread(
        CreateThread(nullptr, 0, exchange_headers, exchange.get(), 0, nullptr));
    if (!thread) return failure(last_error_text("CreateThread"));
    if (WaitForSingleObject(thread.get(), deadline.left_ms()) != WAIT_OBJECT_0) {
      // The thread is still inside WinHTTP with these: they stay with it until this process,
      // which ends with the download's outcome, takes them all.
      (void)exchange.release();
      (void)request.release();
      (void)connection.release();
      (void)session.release();
      return std::unexpected(DownloadError{
          .reason =
              "the response's headers did not arrive within " +
              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
              " s",
          .deadline_passed = true});
    }
    if (!exchange->received) return failure(exchange->failure);
  }
  DWORD status = 0;
  DWORD status_size = sizeof status;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return failure(last_error_text("WinHttpQueryHeaders"));
  }
  if (status != 200) return failure("HTTP status " + std::to_string(status));

  auto folder = new_folder();
  if (!folder) return failure(folder.error());
  folder_ = *folder;
  const std::wstring file = folder_ + L"\\" + std::wstring(bootstrapper_file_name);
  // Written through a handle that no one may share, then reopened for reading only: Windows starts
  // no program from a file that a handle holds open for writing. Between the two, the folder's
  // only file can be replaced at most by one that must pass the same check on the handle that
  // then runs it.
  {
    UniqueFile output(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    const auto fail_writing = [&](std::string reason) {
      output.close();
      remove(file);
      return failure(std::move(reason));
    };
    if (!output) return fail_writing(last_error_text("CreateFileW"));
    std::uint64_t received = 0;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
      if (deadline.passed()) {
        return fail_writing(
            "the download did not finish within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s");
      }
      const DWORD step = static_cast<DWORD>(deadline.step_ms());
      WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, const_cast<DWORD*>(&step),
                       sizeof step);
      // Only what has arrived, so that a server sending a byte at a time cannot hold a read (and
      // with it the deadline) until a whole buffer is full.
      DWORD available = 0;
      if (!WinHttpQueryDataAvailable(request.get(), &available)) {
        return fail_writing(last_error_text("WinHttpQueryDataAvailable"));
      }
      DWORD read = 0;
      if (available > 0 &&
          !WinHttpReadData(request.get(), buffer.data(),
                           std::min(available, static_cast<DWORD>(buffer.size())), &read)) {
        return fail_writing(last_error_text("WinHttpReadData"));
      }
      if (read == 0) break;
      received += read;
      if (received > largest_download) {
        return fail_writing("the download is larger than any bootstrapper");
      }
      DWORD written = 0;
      if (!WriteFile(output.get(), buffer.data(), read, &written, nullptr) || written != read) {
        return fail_writing(last_error_text("WriteFile"));
      }
    }
    if (received == 0) return fail_writing("nothing was received");
  }
  // Another process that opened the file in the moment between makes this open fail: tried
  // again for a while, and whatever it wrote is then checked like the rest.
  for (int attempt = 0; attempt < 50 && !held_; ++attempt) {
    if (attempt > 0) Sleep(100);
    held_ = UniqueFile(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  if (!held_) {
    const auto error = last_error_text("CreateFileW (reading)");
    remove(file);
    return failure(error);
  }
  return file;
}

}  // namespace larkomir::installer::helper
