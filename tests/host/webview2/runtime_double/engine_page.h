// The web view's page on a real engine: one page target of the browser, driven over the DevTools
// protocol, each of its navigations, messages, pop-ups, downloads and failures reported to the
// web view (PageEvents) as the runtime would raise them. The mapping, and where it cannot be
// faithful, is the table in tests/host/webview2/README.md.
#pragma once

#include <windows.h>

#include <deque>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devtools_connection.h"
#include "engine_endpoint.h"
#include "page_events.h"
#include "page_input.h"
#include "view_painter.h"

namespace larkomir::webview2::runtime_double {

class EnginePage final : private PageInputTarget {
 public:
  // A new page in the browser the endpoint names, painted into `view`.
  [[nodiscard]] static std::expected<std::unique_ptr<EnginePage>, std::string> open(
      PageEvents& events, HWND view);
  ~EnginePage();
  EnginePage(const EnginePage&) = delete;
  EnginePage& operator=(const EnginePage&) = delete;

  // No more events reach the web view (it is closed); the page goes with this object.
  void detach() { events_ = nullptr; }

  void navigate(const std::wstring& uri);
  void reload();
  void add_script(const std::wstring& javascript);
  // Shown where the page draws nothing.
  void set_background(int red, int green, int blue, int alpha);
  // Delivers a message to the page's window.chrome.webview listeners: JSON, or a string.
  void post_message(const std::wstring& json_or_text, bool is_string);

 private:
  EnginePage(PageEvents& events, std::unique_ptr<DevToolsConnection> connection,
             EngineEndpoint endpoint);
  [[nodiscard]] std::expected<void, std::string> start(HWND view);
  void on_event(const std::string& session, const std::string& method, const Json& params);
  void on_request_paused(const Json& params);
  void on_window_open(const Json& params);
  void on_attached(const Json& params);
  void settle_pop_ups();
  void on_download(const Json& params);
  void on_download_progress(const Json& params);
  void on_frame(const Json& params);
  void on_dialog(const Json& params);
  void on_drag(const Json& params);
  void on_permission_request(const Json& params);
  void on_started_navigating(const Json& params);
  void on_worker_navigation(const std::string& session, const Json& params);
  void external_navigation(const std::string& frame, const std::wstring& uri);
  void apply_metrics();
  void start_screencast();
  void set_zoom(double zoom);
  void ask_cursor();

  // PageInputTarget: the user's input on the view window.
  void send_input(const std::string& method, Json params) override;
  void browser_command(BrowserCommand command, CommandSource source) override;
  bool accelerator_key(UINT message, UINT virtual_key, LPARAM lparam) override;
  [[nodiscard]] double zoom() const override { return zoom_; }
  void pointer_at(double x, double y) override;
  void context_menu_at(POINT client) override;
  void show_context_menu(POINT client, bool with_developer_tools);

  PageEvents* events_;
  // Decisions may arrive after the page has gone (a deferral completed later): they hold this.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<DevToolsConnection> connection_;
  EngineEndpoint endpoint_;
  std::unique_ptr<ViewPainter> painter_;
  std::unique_ptr<PageInput> input_;
  HWND view_ = nullptr;
  int view_width_ = 0;
  int view_height_ = 0;
  double zoom_ = 1.0;  // the browser's zoom: client pixels per CSS pixel
  bool screencasting_ = false;
  // The cursor: the page is asked for it at one point at a time, the latest the pointer rested on.
  bool cursor_asked_ = false;
  std::optional<std::pair<double, double>> cursor_wanted_;
  // Service workers, kept attached: a navigation one of them answers is decided there (the page's
  // interception never sees it).
  std::set<std::string> worker_sessions_;
  // The main frame's navigation the browser started last and whether it was put to the program.
  struct StartedNavigation {
    std::string url;
    std::string loader;
    bool asked = false;
  };
  std::optional<StartedNavigation> started_;
  std::optional<Json> dragged_;  // what the page's drag in progress carries
  std::string target_;
  std::string session_;
  std::string main_frame_;
  bool undecodable_frame_logged_ = false;
  std::wstring url_;                  // the document's address, as WebMessageReceived's Source
  std::optional<UINT64> navigation_;  // allowed and not yet completed
  bool navigation_failed_ = false;
  std::map<std::string, UINT64> navigation_of_request_;
  // Pop-ups: the program's decisions in request order, and the new pages, held before their first
  // request, in the order they appeared; matched one to one.
  std::deque<std::shared_ptr<std::optional<bool>>> pop_up_decisions_;  // refused? once decided
  std::deque<std::pair<std::string, std::string>> pop_up_pages_;       // target id, session
  std::set<std::string> refused_pop_ups_;  // sessions of pages being closed
  // Downloads whose result path the program changed: moved there once complete.
  std::map<std::string, std::pair<std::wstring, std::wstring>> moves_;
};

}  // namespace larkomir::webview2::runtime_double
