#include "host/page_place.h"

namespace larkomir::host {

void PagePlace::navigation_allowed(std::string_view uri) {
  // A redirect, too, comes before its navigation's document.
  pending_ = uri;
  pending_document_came_ = false;
  failed_.clear();
}

void PagePlace::navigation_completed(bool success) {
  if (pending_.empty()) return;
  if (success) {
    current_ = std::move(pending_);
  } else {
    failed_ = std::move(pending_);
  }
  pending_.clear();
  pending_document_came_ = false;
}

void PagePlace::new_document() noexcept {
  if (!pending_.empty()) pending_document_came_ = true;
}

void PagePlace::moved_within_document(std::string_view uri) {
  if (!pending_.empty()) {
    // The new document moved on before its load completed (a route the application takes while
    // it starts): its completion commits where it went.
    if (pending_document_came_) {
      pending_ = uri;
      return;
    }
    // The navigation's own report before its document's (an order the runtime does not
    // document): its completion decides.
    if (uri == pending_) return;
    // The document still shown moved while another navigation is under way, which may yet fail.
    current_ = uri;
    return;
  }
  // A failed navigation's report that came after its completion: the error page's address is no
  // place of the user's.
  if (!failed_.empty() && uri == failed_) return;
  current_ = uri;
}

}  // namespace larkomir::host
