// Paints the engine's frames (PNG, as the screencast delivers them) into the double's view window,
// the child window where the runtime shows its page, and tells the engine the window's size.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

namespace larkomir::webview2::runtime_double {

class ViewPainter {
 public:
  // `resized(width, height)` now and whenever the view window's client area changes size.
  ViewPainter(HWND view, std::function<void(int, int)> resized);
  ~ViewPainter();
  ViewPainter(const ViewPainter&) = delete;
  ViewPainter& operator=(const ViewPainter&) = delete;

  // Decodes the frame and shows it; false when it is not an image WIC can read.
  bool show_png(std::string_view png);
  // The browser's zoom: frames arrive in CSS pixels and are shown this much larger.
  void set_zoom(double zoom) { zoom_ = zoom; }

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  HWND view_;
  std::function<void(int, int)> resized_;
  HBITMAP frame_ = nullptr;
  int frame_width_ = 0;
  int frame_height_ = 0;
  double zoom_ = 1.0;
};

}  // namespace larkomir::webview2::runtime_double
