/*
 * Decides from the guard's creation result whether this process is the first, and otherwise raises
 * the window already there. The guard is named by the application identifier, but the window is
 * found by product name, which must match its title.
 */
#include "single_instance.h"

#include "config/identity.h"
#include "host/utf16.h"

namespace larkomir {

std::u16string guard_name() {
  std::string name = "Local\\";
  name += config::app_identifier;
  return host::to_utf16(name);
}

InstanceRole decide_instance_role(const GuardResult& guard) noexcept {
  return !guard.handle_is_null && guard.last_error == error_already_exists ? InstanceRole::second
                                                                           : InstanceRole::first;
}

void bring_first_instance_forward(StartupPlatform& platform) {
  const auto window = platform.find_window(host::to_utf16(config::product_name));
  if (!window) return;
  if (platform.is_iconic(*window)) platform.restore(*window);
  platform.set_foreground(*window);
}

}  // namespace larkomir
