// Drag and drop inside the page, as the runtime has it in windowed hosting: the engine registers
// an OLE drop target of its own on the page's window, and a drag the page starts (a sortable list,
// text dragged into a field) is an ordinary OLE drag that ends on whatever target is registered
// under the cursor. A host that replaces the engine's target therefore breaks drops inside the
// page as well as from outside.
#pragma once

#include <windows.h>

#include <functional>

namespace larkomir::webview2::runtime_double {

// Registers the engine's drop target on the page's window; logged. It takes a drag the page
// started, and one from outside while `external_drops_allowed` answers true (the controller's
// AllowExternalDrop), and logs a drop ("the page received a drop").
void register_page_drop_target(HWND page, std::function<bool()> external_drops_allowed);

// Revokes whatever target is registered on the page's window, before the window goes.
void revoke_page_drop_target(HWND page) noexcept;

// Something dragged from the middle of the page's window and let go at once, there: a real OLE
// drag (DoDragDrop, the cursor placed on the page) that the page started itself, or, from
// outside, one that another program started. Logged with its outcome ("DragInside dropped" or
// "DragFromOutside refused": whether a target took the drop).
enum class DragOrigin { page, outside };
void drag_onto_page(HWND page, DragOrigin origin);

// Engine mode: the engine's target hands the page's own drag to the page ("dragEnter", "dragOver",
// "drop", "dragCancel" at a point of the page's window); without a sink it only logs.
using PageDragSink = std::function<void(const char* type, POINT client)>;
void set_page_drag_sink(HWND page, PageDragSink sink);

// Engine mode: the page started a drag: a real OLE drag from the page's window that follows the
// mouse until its button is let go (or Escape). True when a target took the drop.
bool drag_from_page();

}  // namespace larkomir::webview2::runtime_double
