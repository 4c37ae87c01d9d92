// Where the user is in the page: the address a web view created again after a browser failure
// goes to. A new document counts once its navigation has completed successfully; a single-page
// application's own moves within its document (a fragment, history.pushState, back and forward
// between such entries) count at once, as the engine reports them (SourceChanged of the same
// document, HistoryChanged), since they raise no NavigationStarting and no NavigationCompleted.
// A navigation that was cancelled or failed moves nothing.
#pragma once

#include <string>
#include <string_view>

namespace larkomir::host {

class PagePlace {
 public:
  explicit PagePlace(std::string start_url) : current_(std::move(start_url)) {}

  // A top-level navigation the navigation rule allowed (NavigationStarting, redirects included).
  void navigation_allowed(std::string_view uri);
  // The completion of the navigation allowed last.
  void navigation_completed(bool success);
  // SourceChanged of a new document: the document of the navigation under way has come.
  void new_document() noexcept;
  // The shown document moved within itself to `uri` (SourceChanged of the same document,
  // HistoryChanged: the web view's Source then), an address the navigation rule allows.
  void moved_within_document(std::string_view uri);

  // The last committed page, else the start address.
  [[nodiscard]] const std::string& current() const noexcept { return current_; }
  // The top-level navigation allowed last and not yet completed; empty when none is.
  [[nodiscard]] const std::string& pending() const noexcept { return pending_; }
  // The navigation allowed last, when it completed unsuccessfully and no other has started
  // since; empty otherwise.
  [[nodiscard]] const std::string& failed() const noexcept { return failed_; }

 private:
  std::string current_;
  std::string pending_;
  std::string failed_;
  bool pending_document_came_ = false;  // SourceChanged of the pending navigation's document
};

}  // namespace larkomir::host
