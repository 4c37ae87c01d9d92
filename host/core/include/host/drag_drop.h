// Files dragged onto a window, reported by the host's own OLE drop target. The engine's own
// external drop is switched off (ICoreWebView2Controller4::put_AllowExternalDrop(FALSE)), so these
// events are the only trace of a drag, and they reach only the host's listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/geometry.h"
#include "host/path.h"

namespace larkomir::host {

enum class DragDropKind : std::uint8_t { enter, over, drop, leave };

struct DragDropEvent {
  DragDropKind kind = DragDropKind::enter;
  std::vector<Path> paths;  // the dragged files; empty for leave
  PhysicalPoint position;   // cursor, client coordinates
};

using DragDropListener = std::function<void(const DragDropEvent&)>;

// Listeners of one window's drag-and-drop events. The program registers none, and a page may not
// listen (the permission table grants nothing), so a drop has no effect.
class DragDropListeners {
 public:
  void add(DragDropListener listener);
  void emit(const DragDropEvent& event) const;
  [[nodiscard]] bool empty() const noexcept { return listeners_.empty(); }

 private:
  std::vector<DragDropListener> listeners_;
};

}  // namespace larkomir::host
