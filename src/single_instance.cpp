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
  const auto title = host::to_utf16(config::product_name);
  auto window = platform.find_main_window(title);
  if (!window) {
    // A dialog's own IsIconic is false while its owner is minimised: the owner is what counts.
    if (const auto titled = platform.find_window(title)) window = platform.root_owner(*titled);
  }
  if (!window) return;
  if (platform.is_iconic(*window)) platform.restore(*window);
  // A modal dialog of ours disables its owner: the dialog is what the user must reach.
  platform.set_foreground(platform.owned_dialog(*window).value_or(*window));
}

}  // namespace larkomir
