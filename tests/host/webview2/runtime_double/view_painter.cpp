/*
 * Subclasses the view window so that it shows the latest decoded PNG frame and reports its client
 * size. show_png() decodes a frame into a bitmap, swaps it in and asks for a repaint; the drawing
 * happens later, when WM_PAINT reaches procedure(), which reads the stored bitmap, its size and
 * the zoom. Until the first frame arrives, erasing and painting go to the window's own procedure.
 * COM must be initialised on the calling thread for decoding to succeed.
 */
#include "view_painter.h"

#include <commctrl.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <exception>
#include <utility>

#include "call_log.h"

namespace larkomir::webview2::runtime_double {
namespace {

using Microsoft::WRL::ComPtr;

constexpr UINT_PTR subclass_id = 0x4C4B;

// A top-down 32-bit DIB section holding the decoded frame, or nullptr.
HBITMAP decode(std::string_view png, int& width, int& height) {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory)))) {
    return nullptr;
  }
  // The stream reads png's memory in place, and with decoding on demand the bytes are still needed
  // at CopyPixels; these objects are locals, so none outlives the caller's buffer.
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                          static_cast<DWORD>(png.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom))) {
    return nullptr;
  }
  UINT frame_width = 0, frame_height = 0;
  if (FAILED(converter->GetSize(&frame_width, &frame_height)) || frame_width == 0 ||
      frame_height == 0) {
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(frame_width);
  // A negative height makes row 0 the top one, the order in which CopyPixels writes.
  info.bmiHeader.biHeight = -static_cast<LONG>(frame_height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // Four bytes a pixel keep each row on the DWORD boundary a DIB needs: 3 pixels give 12 bytes, no
  // padding.
  const UINT stride = frame_width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * frame_height,
                                   static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    return nullptr;
  }
  width = static_cast<int>(frame_width);
  height = static_cast<int>(frame_height);
  return bitmap;
}

}  // namespace

// The window keeps this object's address as reference data, and resized is called before the
// constructor returns.
ViewPainter::ViewPainter(HWND view, std::function<void(int, int)> resized)
    : view_(view), resized_(std::move(resized)) {
  SetWindowSubclass(view_, procedure, subclass_id, reinterpret_cast<DWORD_PTR>(this));
  RECT client{};
  GetClientRect(view_, &client);
  resized_(client.right, client.bottom);
}

ViewPainter::~ViewPainter() {
  // The view may be gone before the painter; a live one must lose the subclass, or its next
  // message would use a dangling pointer.
  if (IsWindow(view_)) {
    RemoveWindowSubclass(view_, procedure, subclass_id);
    InvalidateRect(view_, nullptr, TRUE);
  }
  if (frame_ != nullptr) DeleteObject(frame_);
}

bool ViewPainter::show_png(std::string_view png) {
  int width = 0, height = 0;
  // Decoding first means a bad image leaves the previous frame on screen.
  const HBITMAP decoded = decode(png, width, height);
  if (decoded == nullptr) return false;
  if (frame_ != nullptr) DeleteObject(frame_);
  frame_ = decoded;
  frame_width_ = width;
  frame_height_ = height;
  InvalidateRect(view_, nullptr, FALSE);
  return true;
}

LRESULT CALLBACK ViewPainter::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<ViewPainter*>(data);
  switch (message) {
    case WM_SIZE:
      try {
        self->resized_(LOWORD(lparam), HIWORD(lparam));
      } catch (const std::exception&) {
        // Out of memory: the page keeps its previous size.
      }
      break;
    case WM_ERASEBKGND:
      // The frame covers what it covers; the rest keeps the background colour.
      if (self->frame_ == nullptr) break;
      return 1;
    case WM_PAINT: {
      if (self->frame_ == nullptr) break;
      PAINTSTRUCT paint;
      const HDC target = BeginPaint(window, &paint);
      const HDC source = CreateCompatibleDC(target);
      const HGDIOBJ previous = SelectObject(source, self->frame_);
      // A zoomed page's frames come in its CSS pixels (the screencast's size), smaller than the
      // window; one already at the window's size is shown as it is.
      RECT client{};
      GetClientRect(window, &client);
      // With zoom 1.5 and a 1200 pixel client, an 800 wide frame gives 1200 and is enlarged; a
      // 1200 wide one would give 1800 and stays at 1.0. The 2 pixels allow for rounding: 801 in an
      // 800 client still fits.
      const double scale = self->frame_width_ * self->zoom_ <= client.right + 2 ? self->zoom_ : 1.0;
      const int width = static_cast<int>(self->frame_width_ * scale + 0.5);
      const int height = static_cast<int>(self->frame_height_ * scale + 0.5);
      if (width == self->frame_width_ && height == self->frame_height_) {
        BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
      } else {
        SetStretchBltMode(target, HALFTONE);
        StretchBlt(target, 0, 0, width, height, source, 0, 0, self->frame_width_,
                   self->frame_height_, SRCCOPY);
      }
      // A bitmap still selected into a DC cannot be deleted, and show_png() deletes this one when
      // the next frame comes.
      SelectObject(source, previous);
      DeleteDC(source);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace larkomir::webview2::runtime_double
