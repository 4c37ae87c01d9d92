// Input on the page's window, as the runtime's browser process takes it in windowed hosting: the
// mouse (moves, buttons, double clicks, the wheel), the keyboard and typed text go to the page
// (the DevTools protocol's Input domain, in the page's CSS pixels); the browser's own keys (zoom,
// reload, developer tools, history) and Ctrl with the wheel are the browser's; the cursor shows
// what the page shows under it. Before the page or the browser gets a key, the keys the runtime
// reports as accelerators are offered to the program (AcceleratorKeyPressed); one it marks handled
// goes no further. Alt, F10 and Alt+Space that the program leaves stay with the page, as with the
// runtime (the host's window menu never sees them); Alt+F4 closes the top-level window.
#pragma once

#include <windows.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace larkomir::webview2::runtime_double {

// What the browser itself does with a key or the wheel.
enum class BrowserCommand {
  zoom_in,
  zoom_out,
  zoom_reset,
  reload,
  reload_bypassing_cache,
  back,
  forward,
  developer_tools,
  print,
  find,
};
[[nodiscard]] std::string_view browser_command_name(BrowserCommand command);

// How the user asked for it: the browser's keys obey AreBrowserAcceleratorKeysEnabled, Ctrl with
// the wheel only the zoom setting, the context menu's entries neither.
enum class CommandSource { key, wheel, menu };

// The browser's keys: the command a key (with Ctrl, Shift, Alt as held) stands for, if any.
[[nodiscard]] std::optional<BrowserCommand> browser_key(UINT virtual_key, bool control, bool shift,
                                                        bool alt);

// Whether the runtime raises AcceleratorKeyPressed for the key: with Ctrl or Alt held, a key that
// types no character, and Escape; Shift never.
[[nodiscard]] bool is_accelerator_key(UINT virtual_key, bool control, bool alt);

class PageInputTarget {
 public:
  // An Input.* call for the page.
  virtual void send_input(const std::string& method, nlohmann::json params) = 0;
  virtual void browser_command(BrowserCommand command, CommandSource source) = 0;
  // AcceleratorKeyPressed for a key message of the view (WM_KEYDOWN … WM_SYSKEYUP); true when the
  // program marked it handled.
  virtual bool accelerator_key(UINT message, UINT virtual_key, LPARAM lparam) = 0;
  // The page's zoom: client pixels per CSS pixel.
  [[nodiscard]] virtual double zoom() const = 0;
  // The pointer rests at this point (CSS pixels): the page's cursor there is wanted.
  virtual void pointer_at(double x, double y) = 0;
  // The right button went up over the page at this point (client pixels).
  virtual void context_menu_at(POINT client) = 0;

 protected:
  ~PageInputTarget() = default;
};

class PageInput {
 public:
  PageInput(HWND view, PageInputTarget& target);
  ~PageInput();
  PageInput(const PageInput&) = delete;
  PageInput& operator=(const PageInput&) = delete;

  // The page's cursor under the pointer, by its CSS name ("pointer", "text", …).
  void show_cursor(const std::string& css_cursor);

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  // True when the message was the page's (nothing else is to be done with it).
  bool handle(UINT message, WPARAM wparam, LPARAM lparam);
  void mouse(UINT message, WPARAM wparam, LPARAM lparam);
  void wheel(UINT message, WPARAM wparam, LPARAM lparam);
  // True when the program took the key (AcceleratorKeyPressed handled).
  bool key(UINT message, WPARAM wparam, LPARAM lparam);
  void character(WPARAM wparam);

  HWND view_;
  PageInputTarget& target_;
  // Clicks of one button in a row, as a double (or triple) click counts them.
  int click_count_ = 0;
  std::string click_button_;
  DWORD click_time_ = 0;
  POINT click_at_{};
  wchar_t high_surrogate_ = 0;
  std::string cursor_ = "default";
  HCURSOR cursor_handle_ = nullptr;
};

}  // namespace larkomir::webview2::runtime_double
