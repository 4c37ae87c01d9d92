// A WebViewEventSink that records what the web view layer reports and answers as told.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/platform.h"

namespace larkomir::webview2::engine::test {

// Stands in for the host in tests: several callbacks append what they are told to public vectors,
// in order of arrival, for the test to read afterwards. Answers are fixed, except for downloads,
// where the test sets download_decision before the event comes. Text passed as a string_view is
// copied into owned strings, so a record stays valid after the callback returns. No lock guards
// the vectors, so callbacks and reads on different threads must not overlap.
class RecordingSink final : public host::WebViewEventSink {
 public:
  bool navigation_starting(std::string_view) override { return true; }
  void new_window_requested(std::string, host::WindowFeatures,
                            std::unique_ptr<host::NewWindowRequest>) override {}
  host::DownloadDecision download_starting(std::string_view,
                                           std::optional<std::string> proposed) override {
    // An absent proposal is stored as an empty optional, so the vector's size still equals the
    // number of downloads started.
    proposed_paths.push_back(std::move(proposed));
    return download_decision;
  }
  std::optional<std::string> web_message_received(std::string_view message,
                                                  std::string_view) override {
    web_messages.emplace_back(message);
    return std::nullopt;
  }
  void close_requested() override {}
  void drag_drop(const host::DragDropEvent& event) override { drags.push_back(event); }
  void process_failed(std::int32_t) override {}
  void browser_process_exited() override {}
  void navigation_completed(bool) override {}
  void source_changed(std::string_view source, bool new_document) override {
    // A new document hides its source: with true the entry is "new document", with false it is the
    // source itself.
    page_moves.emplace_back(new_document ? "new document" : std::string{source});
  }
  void history_changed(std::string_view source) override {
    page_moves.emplace_back("history " + std::string{source});
  }
  void server_certificate_error(std::string_view uri, std::int32_t status) override {
    certificate_errors.emplace_back(std::string{uri}, status);
  }
  bool accelerator_key_pressed(const host::AcceleratorKey& key) override {
    accelerator_keys.push_back(key);
    return false;
  }

  std::vector<host::DragDropEvent> drags;
  std::vector<std::string> web_messages;
  std::vector<std::string> page_moves;  // "new document", the source, or "history <source>"
  std::vector<std::pair<std::string, std::int32_t>> certificate_errors;
  std::vector<host::AcceleratorKey> accelerator_keys;
  std::vector<std::optional<std::string>> proposed_paths;
  host::DownloadDecision download_decision;
};

}  // namespace larkomir::webview2::engine::test
