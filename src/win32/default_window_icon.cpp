#include "default_window_icon.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/icon_pixels.h"
#include "host/win32/system_error.h"
#include "win32_support/owners.h"

namespace larkomir::win32 {
namespace {

host::Error failure(std::string_view call) {
  return host::Error(
      host::ErrorKind::runtime,
      std::string(call) + " failed: " + host::win32::describe_system_error(GetLastError()));
}

// GetDIBits of the whole bitmap as 32-bit top-down rows.
bool read_pixels(HDC dc, HBITMAP bitmap, std::uint32_t width, std::uint32_t height,
                 std::vector<std::uint8_t>& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // negative: rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  pixels.assign(std::size_t{width} * height * 4, 0);
  return GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != 0;
}

}  // namespace

std::expected<host::Icon, host::Error> load_default_window_icon() {
  // 1. The standard icon size of a process that is not (yet) DPI-aware.
  const std::uint32_t width = config::icon_dimension(GetSystemMetrics(SM_CXICON));
  const std::uint32_t height = config::icon_dimension(GetSystemMetrics(SM_CYICON));

  // 2. Windows picks the group's best image for that size and scales it if it must.
  const HANDLE loaded =
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(config::default_window_icon_resource),
                 IMAGE_ICON, static_cast<int>(width), static_cast<int>(height), LR_DEFAULTCOLOR);
  if (loaded == nullptr) return std::unexpected(failure("LoadImageW"));
  const win32_support::UniqueIcon icon(static_cast<HICON>(loaded));

  // 3. Its colour and mask bitmaps, both ours to delete.
  ICONINFO info{};
  if (!GetIconInfo(icon.get(), &info)) return std::unexpected(failure("GetIconInfo"));
  const win32_support::UniqueBitmap colour(info.hbmColor);
  const win32_support::UniqueBitmap mask(info.hbmMask);
  if (colour == nullptr) {
    return std::unexpected(
        host::Error(host::ErrorKind::runtime, "monochrome icons are not supported"));
  }

  // 4. The colour pixels.
  const win32_support::WindowDc screen(nullptr);
  std::vector<std::uint8_t> pixels;
  if (!read_pixels(screen.get(), colour.get(), width, height, pixels)) {
    return std::unexpected(failure("GetDIBits"));
  }

  // 5. An icon without alpha: the mask says which pixels are transparent.
  if (config::needs_mask(pixels)) {
    std::vector<std::uint8_t> mask_pixels;
    if (!read_pixels(screen.get(), mask.get(), width, height, mask_pixels)) {
      return std::unexpected(failure("GetDIBits"));
    }
    config::apply_mask(pixels, mask_pixels);
  }

  // 6. BGRA to RGBA; 7. the icon and both bitmaps go with their owners.
  config::bgra_to_rgba(pixels);
  return host::Icon{std::move(pixels), width, height};
}

}  // namespace larkomir::win32
