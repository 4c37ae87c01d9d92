#include "host/accelerator_keys.h"

namespace larkomir::host {

AcceleratorKeyAction decide_accelerator_key(const AcceleratorKey& key) noexcept {
  // Alt+Space comes as a system key with Alt held (Shift may be held too, as Windows allows);
  // F10 is a system key without Alt, and with Ctrl held the key is no system key at all.
  const bool alt_space = key.kind == key_event_kind::system_key_down &&
                         key.virtual_key == virtual_key_space && key.menu_key_down;
  if (!alt_space) return AcceleratorKeyAction::engine;
  // Held down, the key repeats: one menu, and no repeat reaches the page meanwhile.
  return key.was_key_down ? AcceleratorKeyAction::handled : AcceleratorKeyAction::window_menu;
}

}  // namespace larkomir::host
