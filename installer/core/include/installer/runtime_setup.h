// Bringing the WebView2 Runtime when it is missing: the steps and what each outcome means. The
// Windows layer (WinHTTP, WinTrust, the registry, CreateProcess) only carries them out.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "installer/setup_outcome.h"
#include "installer/signature_verdict.h"

namespace larkomir::installer {

// Microsoft's documented address of the Evergreen bootstrapper.
inline constexpr std::string_view microsoft_bootstrapper_address =
    "https://go.microsoft.com/fwlink/p/?LinkId=2124703";

// Microsoft's names of its bootstrapper and of its Evergreen Standalone Installer (x64), which an
// offline setup looks for beside itself.
inline constexpr std::wstring_view bootstrapper_file_name = L"MicrosoftEdgeWebview2Setup.exe";
inline constexpr std::wstring_view offline_installer_file_name =
    L"MicrosoftEdgeWebView2RuntimeInstallerX64.exe";

// The arguments for a silent per-user or per-machine install, as Microsoft documents them.
inline constexpr std::wstring_view bootstrapper_arguments = L"/silent /install";

// How long the whole download may take (a server that trickles a byte at a time must not keep
// the setup for ever), and how long the bootstrapper may run before the setup stops waiting.
inline constexpr std::chrono::milliseconds download_time_limit = std::chrono::minutes(5);
inline constexpr std::chrono::milliseconds bootstrapper_time_limit = std::chrono::minutes(10);

// Where the runtime's installer comes from (downloaded from `address`, or the file the setup
// carries or finds beside itself), who must have signed it under which root, and the deadlines (a
// setup built for tests shortens them and trusts its test root).
struct BootstrapperSource {
  std::string address;
  // When not empty, this file is run instead of a download: held, checked and run as a downloaded
  // one, but never deleted (it is not ours: the setup's plug-in folder or the administrator's).
  std::wstring carried_file = {};
  std::string signer;
  bool microsoft_root_required = true;
  std::chrono::milliseconds download_limit = download_time_limit;
  std::chrono::milliseconds run_limit = bootstrapper_time_limit;
};

struct DownloadError {
  std::string reason;
  bool deadline_passed = false;
};

// Whether an address may be used: https only, except that a setup built for tests allows plain
// http to 127.0.0.1 (its local server).
[[nodiscard]] bool address_allowed(std::string_view address, bool allow_loopback_http) noexcept;

class RuntimePlatform {
 public:
  virtual ~RuntimePlatform() = default;
  // A `pv` above 0.0.0.0 under the per-machine or the per-user EdgeUpdate client key.
  [[nodiscard]] virtual bool runtime_registered() = 0;
  // Fetches `address` into a new file within `limit`; the error says why not. From its first
  // byte until remove(), the file cannot be changed, replaced or deleted by anyone else, so that
  // what is checked is what runs.
  [[nodiscard]] virtual std::expected<std::wstring, DownloadError> download(
      std::string_view address, std::chrono::milliseconds limit) = 0;
  // Opens an existing file so that, until release(), no one else can change, replace or delete
  // it; the error says why not.
  [[nodiscard]] virtual std::expected<void, std::string> hold(const std::wstring& file) = 0;
  [[nodiscard]] virtual SignatureCheck check_signature(const std::wstring& file) = 0;
  // Starts the file with `arguments` and waits at most `limit`: its exit code, or why it did not
  // start or end in time.
  [[nodiscard]] virtual std::expected<std::uint32_t, std::string> run(
      const std::wstring& file, std::wstring_view arguments, std::chrono::milliseconds limit) = 0;
  // Removes the file and the folder it was downloaded into.
  virtual void remove(const std::wstring& file) = 0;
  // Lets go of a held file, leaving it where it is.
  virtual void release() = 0;
  // One line for the setup's log.
  virtual void report(std::string_view line) = 0;
};

// Present already: nothing fetched. Otherwise download (or hold the carried file), check the
// signature (a refused file is never run; a downloaded one is removed), run it silently, remove
// (or let go of) it, and ask the registry again.
[[nodiscard]] SetupOutcome ensure_runtime(RuntimePlatform& platform,
                                          const BootstrapperSource& source);

}  // namespace larkomir::installer
