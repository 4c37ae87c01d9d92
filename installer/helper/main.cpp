// larkomir-setup-helper.exe: the steps of the setup that NSIS cannot take well, run by the setup
// and its uninstaller from their temporary plug-in folder.
//
//   ensure-runtime         brings the WebView2 Runtime when it is missing; exit code: the
//                          setup outcome (installer/setup_outcome.h)
//   close-program <ms>     closes a running Ларкомир politely; 0 when none runs any more, else 1
//   program-running        0 when none runs, 1 when one does
//   bootstrapper-source    prints the address the bootstrapper comes from and its signer
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "close_program.h"
#include "installer/runtime_setup.h"
#include "windows_runtime_platform.h"

namespace {

using larkomir::installer::BootstrapperSource;

BootstrapperSource bootstrapper_source() {
#ifdef LARKOMIR_SETUP_FOR_LOOPBACK_TESTS
  // The setup built for tests only: its local server's address, given by the test.
  const char* address = std::getenv("LARKOMIR_TEST_BOOTSTRAPPER_ADDRESS");
  return {.address = address != nullptr ? address : "",
          .signer = std::string(LARKOMIR_SETUP_TEST_SIGNER)};
#else
  return {.address = std::string(larkomir::installer::microsoft_bootstrapper_address),
          .signer = std::string(larkomir::installer::microsoft_signer)};
#endif
}

#ifdef LARKOMIR_SETUP_FOR_LOOPBACK_TESTS
constexpr bool allow_loopback_http = true;
#else
constexpr bool allow_loopback_http = false;
#endif

int ensure_runtime() {
  larkomir::installer::helper::WindowsRuntimePlatform platform;
  const auto source = bootstrapper_source();
  if (!larkomir::installer::address_allowed(source.address, allow_loopback_http)) {
    platform.report("refused bootstrapper address: " + source.address);
    return larkomir::installer::exit_code(
        larkomir::installer::SetupOutcome::runtime_download_failed);
  }
  return larkomir::installer::exit_code(larkomir::installer::ensure_runtime(platform, source));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring_view command = argc > 1 ? argv[1] : L"";
  if (command == L"ensure-runtime" && argc == 2) return ensure_runtime();
  if (command == L"bootstrapper-source" && argc == 2) {
    const auto source = bootstrapper_source();
    std::printf("%s\n%s\n", source.address.c_str(), source.signer.c_str());
    return 0;
  }
  if (command == L"program-running" && argc == 2) {
    return larkomir::installer::helper::program_running() ? 1 : 0;
  }
  if (command == L"close-program" && argc == 3) {
    const auto limit = std::chrono::milliseconds(std::wcstoul(argv[2], nullptr, 10));
    return larkomir::installer::helper::close_program(limit) ? 0 : 1;
  }
  return 2;
}
