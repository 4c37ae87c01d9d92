// The host's answers to one web view's events. Internal to the core.
#pragma once

#include <span>
#include <string>

#include "host/drag_drop.h"
#include "host/engine_recovery.h"
#include "host/hung_page.h"
#include "host/navigation.h"
#include "host/new_window.h"
#include "host/permissions.h"
#include "host/platform.h"

namespace larkomir::host {

class WebViewEventDecisions final : public WebViewEventSink {
 public:
  WebViewEventDecisions(EventLoop& loop, const PermissionTable& permissions,
                        std::span<const NavigationRule> component_rules, std::string window_label,
                        const WebViewSpec& spec, DragDropListeners& drag_drop_listeners);

  [[nodiscard]] bool navigation_starting(std::string_view uri) override;
  void new_window_requested(std::string uri, WindowFeatures features,
                            std::unique_ptr<NewWindowRequest> request) override;
  [[nodiscard]] DownloadDecision download_starting(
      std::string_view uri, std::optional<std::string> proposed_path) override;
  [[nodiscard]] std::optional<std::string> web_message_received(
      std::string_view message, std::string_view source_uri) override;
  void close_requested() override;
  void drag_drop(const DragDropEvent& event) override;
  void process_failed(std::int32_t kind) override;
  void browser_process_exited() override;
  void navigation_completed(bool success) override;
  void source_changed(std::string_view source, bool new_document) override;
  void history_changed(std::string_view source) override;
  void server_certificate_error(std::string_view request_uri,
                                std::int32_t web_error_status) override;
  [[nodiscard]] bool accelerator_key_pressed(const AcceleratorKey& key) override;

  // The window's recovery, and what carries its steps out (on the loop, never inside the event).
  void recover_with(EngineRecovery& recovery, std::function<void(RecoveryStep)> carry_out);
  // The window's hung page, and what carries its steps out (on the loop).
  void watch_hangs_with(HungPage& hung_page, std::function<void(HungPage::Step)> carry_out);
  // What tells the user of a certificate error on the service's own top-level navigation (the
  // address that failed, its web error status); on the loop.
  void explain_certificate_errors_with(
      std::function<void(std::string uri, std::int32_t web_error_status)> explain);
  // What opens the window's menu (Alt+Space while the page has the focus); on the loop.
  void open_window_menu_with(std::function<void()> open);

 private:
  void post_step(RecoveryStep step);
  void post_hang_step(HungPage::Step step);
  // The shown document is at `source` now, unless the navigation rule refuses that address.
  void moved_within_document(std::string_view source);

  EventLoop& loop_;
  const PermissionTable& permissions_;
  std::span<const NavigationRule> component_rules_;
  std::string window_label_;
  std::string web_view_label_;
  NavigationPredicate navigation_predicate_;
  NewWindowHook new_window_hook_;
  DragDropListeners& drag_drop_listeners_;
  EngineRecovery* recovery_ = nullptr;
  std::function<void(RecoveryStep)> carry_out_;
  HungPage* hung_page_ = nullptr;
  std::function<void(HungPage::Step)> carry_out_hang_;
  std::function<void(std::string, std::int32_t)> explain_certificate_error_;
  std::function<void()> open_window_menu_;
  // The service's certificate error of the navigation allowed last has been explained: the
  // runtime reports it twice (NavigationCompleted, ServerCertificateErrorDetected), in an order of
  // its own, and the user is asked once.
  bool certificate_error_explained_ = false;
};

}  // namespace larkomir::host
