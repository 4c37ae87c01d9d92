/*
 * Calls listeners in the order they were added; add() drops empty ones, so emit() needs no check.
 */
#include "host/drag_drop.h"

namespace larkomir::host {

void DragDropListeners::add(DragDropListener listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void DragDropListeners::emit(const DragDropEvent& event) const {
  for (const auto& listener : listeners_) listener(event);
}

}  // namespace larkomir::host
