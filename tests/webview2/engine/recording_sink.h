// A WebViewEventSink that records what the web view layer reports and answers as told.
#pragma once

#include <vector>

#include "host/platform.h"

namespace larkomir::webview2::test {

// Appends each drag-and-drop event to a public list, in order of arrival, for a test to inspect.
// Its other answers are fixed: navigation_starting returns true, a download keeps its proposed
// path uncancelled and marked as handled, and a web message gets no reply. The remaining reports
// leave no trace.
class RecordingSink final : public host::WebViewEventSink {
 public:
  bool navigation_starting(std::string_view) override { return true; }
  // The request is owned by this parameter, so it is destroyed unanswered.
  void new_window_requested(std::string, host::WindowFeatures,
                            std::unique_ptr<host::NewWindowRequest>) override {}
  host::DownloadDecision download_starting(std::string_view, std::string proposed) override {
    return {.cancel = false, .result_file_path = std::move(proposed), .handled = true};
  }
  std::optional<std::string> web_message_received(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  void close_requested() override {}
  void drag_drop(const host::DragDropEvent& event) override { drags.push_back(event); }
  void process_failed(std::int32_t) override {}
  void browser_process_exited() override {}
  void navigation_completed(bool) override {}

  std::vector<host::DragDropEvent> drags;
};

}  // namespace larkomir::webview2::test
