// The web view's page on a real engine: one page target of the browser, driven over the DevTools
// protocol, each of its navigations, messages, pop-ups, downloads and failures reported to the
// web view (PageEvents) as the runtime would raise them. The mapping, and where it cannot be
// faithful, is the table in tests/host/webview2/README.md.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
  // Delivers a message to the window.chrome.webview listeners of the document current now: JSON,
  // or a string. A document that goes before it runs the delivery never gets it, as with the
  // runtime, whose message goes to the document current when it is posted.
  void post_message(const std::wstring& json_or_text, bool is_string);
  // Runs the script in the top-level document current now; `done(result)` with the JSON of its
  // value ("null" when it fails or its document goes), once the page has run it.
  void execute_script(const std::wstring& javascript, std::function<void(std::wstring)> done);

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
  void on_certificate_error(const Json& params);
  void on_context_created(const Json& params);
  void on_frame(const Json& params);
  // Paints a PNG picture of the page (base64), as frames and screenshots carry it.
  void show(std::string_view base64_png);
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
  // The navigation under way ends here, unsuccessfully: NavigationCompleted with this status.
  void fail_navigation(int web_error_status);
  // Asks the page to run a trivial script, and tells the web view of a page that has not within
  // the scripted time, and again each time as long again passes without its answer.
  void watch_for_hangs();
  void probe_page();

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
  std::uint64_t metrics_generation_ = 0;  // one more for each size or zoom the page is given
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
  std::wstring url_;  // the document's address, as WebMessageReceived's Source
  // The top-level document's own script context (Runtime.executionContextCreated's uniqueId);
  // empty between one document's end and the next one's context. Messages posted meanwhile wait
  // for the next context: the document they were posted to is that one.
  std::string context_;
  std::deque<std::string> waiting_for_context_;  // expressions, in the order they were posted
  std::optional<UINT64> navigation_;             // allowed and not yet completed
  std::string navigation_url_;                   // its request's address (the last redirect's)
  bool navigation_failed_ = false;
  std::map<std::string, UINT64> navigation_of_request_;
  // Pop-ups: the program's decisions in request order, and the new pages, held before their first
  // request, in the order they appeared; matched one to one.
  std::deque<std::shared_ptr<std::optional<bool>>> pop_up_decisions_;  // refused? once decided
  std::deque<std::pair<std::string, std::string>> pop_up_pages_;       // target id, session
  std::set<std::string> refused_pop_ups_;  // sessions of pages being closed
  // Downloads by their guid: the engine saves each under its guid in the download folder; the
  // file is moved to the path decided (proposed, or the program's) once complete. The proposed
  // path stays reserved until then, so that another download of the same name is numbered.
  struct Download {
    std::wstring proposed;
    std::optional<std::wstring> result;  // once decided
    bool cancelled = false;
    bool complete = false;
  };
  std::map<std::string, Download> downloads_;
  void finish_download(const std::string& guid);
  // Hosts whose certificate errors the program chose to allow, for this page's life.
  std::set<std::string> allowed_certificate_hosts_;
  // The hang watch: the trivial script asked and not yet answered, since when; and when the page
  // was last reported hung. No question is put while a dialog of the page's own is open.
  std::optional<ULONGLONG> probe_sent_;
  unsigned probes_ = 0;  // the number of the probe whose answer counts
  ULONGLONG reported_hung_at_ = 0;
  bool dialog_open_ = false;
};

}  // namespace larkomir::webview2::runtime_double
