// Writes the NSIS include with the configuration's decisions for the setup script. Run under Wine
// at build time, with the built-in configuration that Larkomir.exe carries; a web-engine
// installation mode the setup does not carry out ends it with the reason and exit code 1, which
// fails the build. A build for tests may give another mode (LARKOMIR_SETUP_SETTINGS_MODE, with
// LARKOMIR_SETUP_SETTINGS_FIXED_PATH), for setups that are never shipped.
#include <cstdio>
#include <fstream>

#include "config/builtin_config.h"
#include "config/web_engine_mode.h"
#include "installer/engine_step.h"
#include "installer/nsis_settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: larkomir-setup-settings <output.nsh>\n", stderr);
    return 2;
  }
  auto configuration = larkomir::config::create_builtin_configuration({});
  if (!configuration) {
    std::fprintf(stderr, "the built-in configuration failed: %s\n",
                 configuration.error().detail().c_str());
    return 1;
  }
#ifdef LARKOMIR_SETUP_SETTINGS_MODE
  auto test_mode = larkomir::config::web_engine_mode_named(LARKOMIR_SETUP_SETTINGS_MODE,
                                                           LARKOMIR_SETUP_SETTINGS_FIXED_PATH);
  if (!test_mode) {
    std::fprintf(stderr, "the test setup's mode: %s\n", test_mode.error().c_str());
    return 1;
  }
  configuration->packaging.web_view_install_mode = std::move(*test_mode);
#endif
  const auto step =
      larkomir::installer::engine_step_for(configuration->packaging.web_view_install_mode);
  if (!step) {
    std::fprintf(stderr, "web-engine installation mode of the configuration: %s\n",
                 step.error().c_str());
    return 1;
  }
  std::ofstream output(argv[1], std::ios::binary | std::ios::trunc);
  output << larkomir::installer::nsis_settings(*step);
  return output.good() ? 0 : 1;
}
