// The keys the engine reports before it acts on them while the page has the focus
// (AcceleratorKeyPressed), and which of them are the window's. The page's keys never reach the
// window's message queue, so Windows does not see Alt+Space there: the window menu, on which
// keyboard and screen-reader users rely, would not open. That key is the window's; every other
// key is left to the engine exactly as it would act without us (its browser keys included).
#pragma once

#include <cstdint>

namespace larkomir::host {

// COREWEBVIEW2_KEY_EVENT_KIND: the window message the key came as.
namespace key_event_kind {
inline constexpr std::int32_t key_down = 0;         // WM_KEYDOWN
inline constexpr std::int32_t key_up = 1;           // WM_KEYUP
inline constexpr std::int32_t system_key_down = 2;  // WM_SYSKEYDOWN: with Alt, or F10
inline constexpr std::int32_t system_key_up = 3;    // WM_SYSKEYUP
}  // namespace key_event_kind

inline constexpr std::uint32_t virtual_key_space = 0x20;  // VK_SPACE

// What the engine tells of one key event.
struct AcceleratorKey {
  std::int32_t kind = key_event_kind::key_down;  // as it came, unknown kinds included
  std::uint32_t virtual_key = 0;
  bool menu_key_down = false;  // Alt held
  bool was_key_down = false;   // an auto-repeat of a key held down
};

enum class AcceleratorKeyAction : std::uint8_t {
  engine,       // not ours: the engine goes on with it (not handled)
  window_menu,  // handled; the window menu opens, as Alt+Space opens it
  handled,      // handled and nothing else: the auto-repeat of a key that opened the menu
};

[[nodiscard]] AcceleratorKeyAction decide_accelerator_key(const AcceleratorKey& key) noexcept;

}  // namespace larkomir::host
