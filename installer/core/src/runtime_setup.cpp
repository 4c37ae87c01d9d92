/*
 * Makes sure the WebView2 Runtime is on the machine, working through the RuntimePlatform it is
 * given. The path is: ask the registration, hold or download an installer, check its signature,
 * run it, let the file go, ask the registration again. A failed open, download or signature check
 * ends the step at once with its own outcome; a failed run is judged after the second look at the
 * registration. The address check stands apart: ensure_runtime does not call it, so a caller must
 * do so before a download.
 */
#include "installer/runtime_setup.h"

#include <cstdio>

#include "installer/text.h"

namespace larkomir::installer {
namespace {

// Ten characters and the terminating null fit the buffer; 5 becomes 0x00000005.
std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

bool address_allowed(std::string_view address, bool allow_loopback_http) noexcept {
  constexpr std::string_view https = "https://";
  constexpr std::string_view loopback_http = "http://127.0.0.1:";
  if (address.starts_with(https)) return address.size() > https.size();
  if (!allow_loopback_http || !address.starts_with(loopback_http)) return false;
  // A port, then the path: nothing that could make 127.0.0.1 the user-information part.
  const auto rest = address.substr(loopback_http.size());
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos || slash == 0) return false;
  for (const char c : rest.substr(0, slash)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

SetupOutcome ensure_runtime(RuntimePlatform& platform, const BootstrapperSource& source) {
  if (platform.runtime_registered()) {
    platform.report("WebView2 Runtime present");
    return SetupOutcome::installed;
  }
  const bool carried = !source.carried_file.empty();
  std::wstring file;
  if (carried) {
    platform.report("WebView2 Runtime missing, running " + utf8_from_wide(source.carried_file));
    // Held before the signature check, so that the file cannot change between the check and the
    // run. A failure returns without let_go, because nothing is held yet.
    if (auto held = platform.hold(source.carried_file); !held) {
      platform.report("the runtime's installer cannot be opened: " + held.error());
      return SetupOutcome::runtime_installer_missing;
    }
    file = source.carried_file;
  } else {
    platform.report("WebView2 Runtime missing, downloading " + source.address);
    auto downloaded = platform.download(source.address, source.download_limit);
    if (!downloaded) {
      platform.report("download failed: " + downloaded.error().reason);
      return downloaded.error().deadline_passed ? SetupOutcome::runtime_download_too_slow
                                                : SetupOutcome::runtime_download_failed;
    }
    file = std::move(*downloaded);
  }
  // A carried file was supplied from outside and is just released; a downloaded one is deleted.
  // Both the refusal and the path after the run must call this.
  const auto let_go = [&] {
    if (carried) {
      platform.release();
    } else {
      platform.remove(file);
    }
  };
  const auto signature = platform.check_signature(file);
  if (!signature_accepted(signature, source.signer, source.microsoft_root_required)) {
    platform.report("signature refused: WinVerifyTrust " +
                    hex(static_cast<std::uint32_t>(signature.trust_status)) + ", signer '" +
                    signature.signer.value_or("") + "', Microsoft root policy " +
                    hex(signature.root_policy_status));
    let_go();
    return SetupOutcome::runtime_signature_refused;
  }
  platform.report("signature accepted: " + signature.signer.value_or(""));
  const auto ran = platform.run(file, bootstrapper_arguments, source.run_limit);
  let_go();
  // The registration decides: an installer may report a failure after a runtime has landed.
  if (platform.runtime_registered()) {
    platform.report("WebView2 Runtime installed");
    return SetupOutcome::installed;
  }
  if (!ran) {
    platform.report("the runtime's installer did not run to its end: " + ran.error());
    return SetupOutcome::runtime_bootstrapper_failed;
  }
  if (*ran != 0) {
    platform.report("the runtime's installer failed with exit code " + hex(*ran));
    return SetupOutcome::runtime_bootstrapper_failed;
  }
  platform.report("the runtime's installer succeeded, but no runtime is registered");
  return SetupOutcome::runtime_still_missing;
}

}  // namespace larkomir::installer
