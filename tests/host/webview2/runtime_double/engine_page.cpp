#include "engine_page.h"

#include <array>
#include <cmath>
#include <utility>

#include "call_log.h"
#include "download_names.h"
#include "engine_page_script.h"
#include "message_loop.h"
#include "page_drag.h"
#include "permission_prompt.h"
#include "script.h"
#include "script_dialogs.h"
#include "web_error_status.h"

namespace larkomir::webview2::runtime_double {
namespace {

// COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_ALWAYS_ALLOW.
constexpr int certificate_always_allow = 0;
// How often the hang watch asks the page for a trivial script.
constexpr ULONGLONG probe_period_ms = 1'000;

// Gathers six bits per character and emits a byte whenever eight are there. For "TWFu", T (19) and
// W (22) make 1238 in 12 bits; shifting right by 4 gives 77, "M", and the four bits left over
// begin the next byte, so the whole decodes to "Man".
std::string base64_decode(std::string_view text) {
  static constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  bytes.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const auto value = alphabet.find(c);
    if (value == std::string_view::npos) continue;  // padding
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return bytes;
}

std::string narrow(const std::wstring& text) {
  return utf8(text.c_str());
}

// Chromium's zoom levels, as Ctrl with plus, minus or the wheel steps through them.
constexpr std::array<double, 17> zoom_levels = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                                1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};

double next_zoom(double zoom, int direction) {
  if (direction > 0) {
    for (const double level : zoom_levels) {
      if (level > zoom + 0.001) return level;
    }
    return zoom_levels.back();
  }
  for (auto level = zoom_levels.rbegin(); level != zoom_levels.rend(); ++level) {
    if (*level < zoom - 0.001) return *level;
  }
  return zoom_levels.front();
}

// Schemes the browser loads itself; a navigation to any other is handed to the system (mailto:,
// tel:, a registered application's).
bool loads_itself(std::string_view url) {
  static constexpr std::string_view schemes[] = {
      "http:", "https:",      "about:",  "data:",         "blob:", "javascript:",
      "file:", "filesystem:", "chrome:", "chrome-error:", "ws:",   "wss:"};
  for (const auto scheme : schemes) {
    if (url.starts_with(scheme)) return true;
  }
  return false;
}

// scheme://host[:port] of an http(s) address, as InitiatingOrigin gives it.
std::string origin_of(std::string_view url) {
  const auto authority = url.find("://");
  if (authority == std::string_view::npos) return std::string{url};
  const auto end = url.find_first_of("/?#", authority + 3);
  return std::string{url.substr(0, end)};
}

std::string host_of(std::string_view url) {
  std::string origin = origin_of(url);
  const auto authority = origin.find("://");
  if (authority != std::string::npos) origin.erase(0, authority + 3);
  if (const auto port = origin.rfind(':'); port != std::string::npos) origin.erase(port);
  return origin;
}

// Asked of the page at the pointer: the CSS cursor there, with `auto` resolved as the browser does
// (a link's hand, a text field's I-beam).
constexpr std::string_view cursor_query = R"js(((x, y) => {
  const element = document.elementFromPoint(x, y);
  if (!element) return "default";
  const cursor = getComputedStyle(element).cursor;
  if (cursor !== "auto") return cursor;
  if (element.closest("a[href]")) return "pointer";
  const typed = ["button", "submit", "reset", "checkbox", "radio", "range", "color", "file", "image"];
  if (element.isContentEditable || element.localName === "textarea" ||
      (element.localName === "input" && !typed.includes(element.type))) return "text";
  return "default";
}))js";

}  // namespace

// If start() fails, the page is destroyed on return, and its destructor closes the target if one
// had been created.
std::expected<std::unique_ptr<EnginePage>, std::string> EnginePage::open(PageEvents& events,
                                                                         HWND view) {
  auto endpoint = engine_endpoint();
  if (!endpoint) return std::unexpected(endpoint.error());
  auto connection = DevToolsConnection::open(endpoint->port, endpoint->browser_path);
  if (!connection) return std::unexpected(connection.error());
  std::unique_ptr<EnginePage> page{
      new EnginePage(events, std::move(*connection), std::move(*endpoint))};
  if (auto started = page->start(view); !started) return std::unexpected(started.error());
  return page;
}

EnginePage::EnginePage(PageEvents& events, std::unique_ptr<DevToolsConnection> connection,
                       EngineEndpoint endpoint)
    : events_(&events), connection_(std::move(connection)), endpoint_(std::move(endpoint)) {}

EnginePage::~EnginePage() {
  if (IsWindow(view_)) set_page_drag_sink(view_, nullptr);
  input_.reset();
  painter_.reset();
  for (const auto& [guid, download] : downloads_) release_download_path(download.proposed);
  if (!target_.empty()) connection_->send("", "Target.closeTarget", {{"targetId", target_}});
}

std::expected<void, std::string> EnginePage::start(HWND view) {
  auto& devtools = *connection_;
  auto created = devtools.call("", "Target.createTarget", {{"url", "about:blank"}});
  if (!created) return std::unexpected(created.error());
  target_ = created->value("targetId", "");
  auto attached =
      devtools.call("", "Target.attachToTarget", {{"targetId", target_}, {"flatten", true}});
  if (!attached) return std::unexpected(attached.error());
  session_ = attached->value("sessionId", "");
  const Json document_requests = {
      {"patterns", Json::array({{{"resourceType", "Document"}, {"requestStage", "Request"}}})}};
  const std::pair<std::string, Json> setup[] = {
      {"Page.enable", Json::object()},
      {"Runtime.enable", Json::object()},
      {"Inspector.enable", Json::object()},
      {"Runtime.addBinding", {{"name", std::string{web_message_binding}}}},
      {"Page.addScriptToEvaluateOnNewDocument", {{"source", std::string{chrome_webview_script}}}},
      {"Runtime.addBinding", {{"name", std::string{permission_binding}}}},
      {"Page.addScriptToEvaluateOnNewDocument",
       {{"source", std::string{permission_prompt_script}}}},
      {"Fetch.enable", document_requests},
      // A drag the page starts is carried as the runtime carries it: an OLE drag (below).
      {"Input.setInterceptDrags", {{"enabled", true}}},
      // Certificate errors wait for the program's decision (ServerCertificateErrorDetected).
      {"Security.enable", Json::object()},
      {"Security.setOverrideCertificateErrors", {{"override", true}}},
  };
  for (const auto& [method, params] : setup) {
    if (auto done = devtools.call(session_, method, params); !done) {
      return std::unexpected(done.error());
    }
  }
  if (const std::string language = narrow(engine_language()); !language.empty()) {
    // The runtime's pages speak the environment's language: their locale and Accept-Language.
    auto version = devtools.call("", "Browser.getVersion");
    if (!version) return std::unexpected(version.error());
    const std::pair<std::string, Json> languages[] = {
        {"Emulation.setLocaleOverride", {{"locale", language}}},
        {"Emulation.setUserAgentOverride",
         {{"userAgent", version->value("userAgent", "")}, {"acceptLanguage", language}}},
    };
    for (const auto& [method, params] : languages) {
      if (auto done = devtools.call(session_, method, params); !done) {
        return std::unexpected(done.error());
      }
    }
  }
  auto frames = devtools.call(session_, "Page.getFrameTree");
  if (!frames) return std::unexpected(frames.error());
  main_frame_ = frames->at("frameTree").at("frame").value("id", "");
  // Every page starts with these to be asked, as a fresh profile of the runtime has them; the
  // engine's prompt (on_permission_request) asks the user.
  for (const char* permission : {"notifications", "geolocation", "camera", "microphone"}) {
    if (auto done = devtools.call("", "Browser.setPermission",
                                  {{"permission", {{"name", permission}}}, {"setting", "prompt"}});
        !done) {
      return std::unexpected(done.error());
    }
  }
  // New pages (pop-ups) are attached before their first request, held until decided; service
  // workers before their script runs.
  const std::pair<std::string, Json> browser_setup[] = {
      {"Target.setAutoAttach",
       {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}},
      // Each download is saved under its guid, and moved to its path once complete.
      {"Browser.setDownloadBehavior",
       {{"behavior", "allowAndName"},
        {"downloadPath", endpoint_.download_folder},
        {"eventsEnabled", true}}},
  };
  for (const auto& [method, params] : browser_setup) {
    if (auto done = devtools.call("", method, params); !done) return std::unexpected(done.error());
  }
  devtools.on_event([this](const std::string& session, const std::string& method,
                           const Json& params) { on_event(session, method, params); });
  devtools.on_lost([this](const std::string&) {
    if (events_ != nullptr) events_->browser_exited();
  });
  view_ = view;
  painter_ = std::make_unique<ViewPainter>(view, [this](int width, int height) {
    if (width <= 0 || height <= 0) return;
    view_width_ = width;
    view_height_ = height;
    apply_metrics();
  });
  input_ = std::make_unique<PageInput>(view, static_cast<PageInputTarget&>(*this));
  set_page_drag_sink(view, [this](const char* type, POINT client) {
    if (!dragged_) return;
    connection_->send(session_, "Input.dispatchDragEvent",
                      {{"type", type},
                       {"x", client.x / zoom_},
                       {"y", client.y / zoom_},
                       {"data", *dragged_},
                       {"modifiers", 0}});
  });
  start_screencast();
  log_call("engine: page " + target_ + " attached");
  watch_for_hangs();
  return {};
}

void EnginePage::navigate(const std::wstring& uri) {
  connection_->send(session_, "Page.navigate", {{"url", narrow(uri)}});
}

void EnginePage::reload() {
  connection_->send(session_, "Page.reload");
}

void EnginePage::add_script(const std::wstring& javascript) {
  connection_->send(session_, "Page.addScriptToEvaluateOnNewDocument",
                    {{"source", narrow(javascript)}});
}

// The colour channels pass through as they are, while alpha is scaled from 0..255 to 0..1: 128
// becomes about 0.502. The cast keeps the division from truncating to 0.
void EnginePage::set_background(int red, int green, int blue, int alpha) {
  connection_->send(
      session_, "Emulation.setDefaultBackgroundColorOverride",
      {{"color",
        {{"r", red}, {"g", green}, {"b", blue}, {"a", static_cast<double>(alpha) / 255}}}});
}

void EnginePage::post_message(const std::wstring& json_or_text, bool is_string) {
  const std::string value =
      is_string ? Json(narrow(json_or_text)).dump(-1, ' ', false, Json::error_handler_t::replace)
                : narrow(json_or_text);
  const std::string expression =
      "window.chrome && window.chrome.webview && window.chrome.webview.__deliver && "
      "window.chrome.webview.__deliver(" +
      value + ")";
  if (context_.empty()) {
    waiting_for_context_.push_back(expression);
    return;
  }
  // Evaluated in that document's own context: if it has gone by then, the message goes nowhere.
  connection_->send(session_, "Runtime.evaluate",
                    {{"expression", expression}, {"uniqueContextId", context_}},
                    [](const Json&, const Json* error) {
                      if (error != nullptr) {
                        log_call("engine: a message for a document that has gone, dropped");
                      }
                    });
}

void EnginePage::execute_script(const std::wstring& javascript,
                                std::function<void(std::wstring)> done) {
  Json params = {{"expression", narrow(javascript)}, {"returnByValue", true}};
  if (!context_.empty()) params["uniqueContextId"] = context_;
  connection_->send(
      session_, "Runtime.evaluate", std::move(params),
      [done = std::move(done)](const Json& result, const Json* error) {
        const auto value = result.find("result");
        const bool has_value = error == nullptr && !result.contains("exceptionDetails") &&
                               value != result.end() && value->contains("value");
        done(has_value
                 ? wide(value->at("value").dump(-1, ' ', false, Json::error_handler_t::replace))
                 : L"null");
      });
}

void EnginePage::on_event(const std::string& session, const std::string& method,
                          const Json& params) {
  if (events_ == nullptr) return;
  if (method == "Target.attachedToTarget") {
    on_attached(params);
  } else if (method == "Browser.downloadWillBegin") {
    on_download(params);
  } else if (method == "Browser.downloadProgress") {
    on_download_progress(params);
  } else if (method == "Target.detachedFromTarget") {
    worker_sessions_.erase(params.value("sessionId", ""));
  } else if (worker_sessions_.contains(session)) {
    if (method == "Runtime.bindingCalled" &&
        params.value("name", "") == worker_navigation_binding) {
      on_worker_navigation(session, params);
    }
  } else if (refused_pop_ups_.contains(session)) {
    if (method == "Fetch.requestPaused") {
      log_call("engine: a refused pop-up's request stopped: " +
               params.at("request").value("url", ""));
      connection_->send(session, "Fetch.failRequest",
                        {{"requestId", params.value("requestId", "")}, {"errorReason", "Aborted"}});
    }
  } else if (session != session_) {
    return;
  } else if (method == "Inspector.targetCrashed") {
    probe_sent_.reset();
    ++probes_;
    events_->renderer_exited();
  } else if (method == "Fetch.requestPaused") {
    on_request_paused(params);
  } else if (method == "Page.frameNavigated") {
    const Json& frame = params.at("frame");
    if (frame.contains("parentId")) return;
    url_ = wide(frame.value("url", ""));
    navigation_failed_ = frame.contains("unreachableUrl");
    if (started_ && !started_->asked && frame.value("loaderId", "") == started_->loader) {
      // A service worker's answer from its own cache, or a page from the back-forward cache.
      log_call("engine: a navigation committed without a request the double could pause: " +
               started_->url);
    }
    started_.reset();
    // A new document: SourceChanged, then HistoryChanged, before its load completes.
    events_->source_changed(url_, true);
    if (events_ != nullptr) events_->history_changed(url_);
  } else if (method == "Runtime.executionContextCreated") {
    on_context_created(params);
  } else if (method == "Runtime.executionContextsCleared") {
    context_.clear();
  } else if (method == "Runtime.executionContextDestroyed") {
    if (params.value("executionContextUniqueId", "") == context_) context_.clear();
  } else if (method == "Security.certificateError") {
    on_certificate_error(params);
  } else if (method == "Page.javascriptDialogClosed") {
    dialog_open_ = false;
  } else if (method == "Page.navigatedWithinDocument") {
    if (params.value("frameId", "") != main_frame_) return;
    // A fragment or the History API: SourceChanged only when the address differs.
    std::wstring url = wide(params.value("url", ""));
    const bool moved = url != url_;
    url_ = std::move(url);
    if (moved) events_->source_changed(url_, false);
    if (events_ != nullptr) events_->history_changed(url_);
  } else if (method == "Page.loadEventFired") {
    if (!navigation_) return;
    const UINT64 id = *navigation_;
    navigation_.reset();
    events_->navigation_completed(id, !navigation_failed_, web_error_unknown);
  } else if (method == "Runtime.bindingCalled") {
    if (params.value("name", "") == permission_binding) {
      on_permission_request(params);
      return;
    }
    if (params.value("name", "") != web_message_binding) return;
    const Json message = Json::parse(params.value("payload", ""), nullptr, false);
    if (message.is_discarded()) return;
    const bool is_string = message.is_string();
    events_->web_message_received(
        url_, is_string,
        wide(is_string ? message.get<std::string>()
                       : message.dump(-1, ' ', false, Json::error_handler_t::replace)));
  } else if (method == "Page.frameStartedNavigating") {
    on_started_navigating(params);
  } else if (method == "Page.javascriptDialogOpening") {
    // A page showing its own dialog waits for the user, not hung: the hang watch leaves it alone.
    dialog_open_ = true;
    on_dialog(params);
  } else if (method == "Input.dragIntercepted") {
    on_drag(params);
  } else if (method == "Page.windowOpen") {
    on_window_open(params);
  } else if (method == "Page.screencastFrame") {
    on_frame(params);
  }
}

// Document requests of the main frame are its top-level navigations, paused before they leave.
void EnginePage::on_request_paused(const Json& params) {
  const std::string request = params.value("requestId", "");
  const bool top_level =
      params.value("resourceType", "") == "Document" && params.value("frameId", "") == main_frame_;
  if (!top_level) {
    connection_->send(session_, "Fetch.continueRequest", {{"requestId", request}});
    return;
  }
  std::optional<UINT64> redirect_of;
  if (const auto previous = params.find("redirectedRequestId"); previous != params.end()) {
    const auto known = navigation_of_request_.find(previous->get<std::string>());
    if (known != navigation_of_request_.end()) redirect_of = known->second;
  }
  const std::wstring uri = wide(params.at("request").value("url", ""));
  if (started_) started_->asked = true;
  const auto allowed = events_->navigation_starting(uri, false, redirect_of);
  if (!allowed) {
    if (redirect_of && navigation_ == redirect_of) navigation_.reset();
    connection_->send(session_, "Fetch.failRequest",
                      {{"requestId", request}, {"errorReason", "Aborted"}});
    return;
  }
  navigation_ = *allowed;
  navigation_url_ = params.at("request").value("url", "");
  if (!redirect_of) navigation_of_request_.clear();  // only the current chain of redirects
  navigation_of_request_[params.value("networkId", request)] = *allowed;
  navigation_of_request_[request] = *allowed;
  connection_->send(session_, "Fetch.continueRequest", {{"requestId", request}});
}

void EnginePage::on_window_open(const Json& params) {
  auto decision = std::make_shared<std::optional<bool>>();
  // The undecided entry is queued before the program is asked, because the answer may come inside
  // the call and settle_pop_ups() must then find it. The callback shares ownership of the entry,
  // so writing the decision is valid even after the page is gone.
  pop_up_decisions_.push_back(decision);
  events_->new_window_requested(
      wide(params.value("url", "")), params.value("userGesture", false),
      [this, alive = std::weak_ptr<bool>{alive_}, decision](bool handled, bool new_window) {
        // Refused: handled with no window of the program's own.
        *decision = handled && !new_window;
        if (alive.lock() && events_ != nullptr) settle_pop_ups();
      });
}

void EnginePage::on_attached(const Json& params) {
  const Json& info = params.at("targetInfo");
  const std::string session = params.value("sessionId", "");
  if (session == session_) return;  // the page's own session, announced too
  const std::string target = info.value("targetId", "");
  const bool waiting = params.value("waitingForDebugger", false);
  if (info.value("type", "") == "page" && info.value("openerId", "") == target_ && waiting) {
    pop_up_pages_.emplace_back(target, session);
    settle_pop_ups();
    return;
  }
  if (info.value("type", "") == "service_worker") {
    // Kept attached: a navigation it would answer is put to the program first (the page's
    // interception never sees those), by a script that runs before the worker's own.
    worker_sessions_.insert(session);
    log_call("engine: service worker " + info.value("url", "") + " runs");
    connection_->send(session, "Runtime.addBinding",
                      {{"name", std::string{worker_navigation_binding}}});
    connection_->send(session, "Runtime.evaluate",
                      {{"expression", std::string{worker_navigation_script}}});
    if (waiting) connection_->send(session, "Runtime.runIfWaitingForDebugger");
    return;
  }
  // Anything else the browser attached (our own page, other targets) goes on as it was.
  if (waiting) connection_->send(session, "Runtime.runIfWaitingForDebugger");
  connection_->send("", "Target.detachFromTarget", {{"sessionId", session}});
}

// Pairs decisions with pages strictly by order, the first with the first, and is called when
// either side gains something. An undecided front entry holds back later ones: with the first open
// and the second refused nothing happens, and once the first is decided both are settled in one
// loop.
void EnginePage::settle_pop_ups() {
  while (!pop_up_decisions_.empty() && pop_up_decisions_.front()->has_value() &&
         !pop_up_pages_.empty()) {
    const bool refused = **pop_up_decisions_.front();
    // The pair is copied, since pop_front() below destroys the element.
    const auto [target, session] = pop_up_pages_.front();
    pop_up_decisions_.pop_front();
    pop_up_pages_.pop_front();
    if (refused) {
      // A held page shares its opener's renderer, which it would keep waiting: it runs, with
      // every request it makes failed, until it is closed.
      log_call("engine: pop-up refused, its page closed before its first request");
      // The order is essential: the session is marked so that on_event() fails its requests, then
      // pausing is enabled for every URL, and only then is the page allowed to run.
      refused_pop_ups_.insert(session);
      connection_->send(session, "Fetch.enable",
                        {{"patterns", Json::array({{{"urlPattern", "*"}}})}});
      connection_->send(session, "Runtime.runIfWaitingForDebugger");
      connection_->send("", "Target.closeTarget", {{"targetId", target}});
    } else {
      log_call("engine: pop-up not refused, its page loads (no window of the program shows it)");
      connection_->send(session, "Runtime.runIfWaitingForDebugger");
    }
  }
}

void EnginePage::on_download(const Json& params) {
  const std::string guid = params.value("guid", "");
  const std::string url = params.value("url", "");
  const std::wstring proposed = reserve_download_path(endpoint_.download_folder_windows,
                                                      wide(params.value("suggestedFilename", "")));
  downloads_[guid] = Download{.proposed = proposed, .result = std::nullopt};
  // The navigation under way that the response turned into this download ends unsuccessfully;
  // the sources differ on whether before or after DownloadStarting: the script picks.
  const bool ends_navigation =
      navigation_ && params.value("frameId", "") == main_frame_ && url == navigation_url_;
  const bool completes_first = script().download_completes_navigation_first;
  if (ends_navigation && completes_first) fail_navigation(web_error_connection_aborted);
  if (events_ == nullptr) return;
  events_->download_starting(
      wide(url), proposed,
      [this, alive = std::weak_ptr<bool>{alive_}, guid](bool cancel, const std::wstring& path) {
        if (!alive.lock()) return;
        const auto found = downloads_.find(guid);
        if (found == downloads_.end()) return;
        if (cancel) {
          log_call("engine: download cancelled");
          found->second.cancelled = true;
          connection_->send("", "Browser.cancelDownload", {{"guid", guid}});
          finish_download(guid);
          return;
        }
        found->second.result = path;
        if (found->second.complete) finish_download(guid);
      });
  if (ends_navigation && !completes_first && events_ != nullptr && navigation_ &&
      url == navigation_url_) {
    fail_navigation(web_error_connection_aborted);
  }
}

void EnginePage::on_download_progress(const Json& params) {
  const std::string state = params.value("state", "");
  if (state != "completed" && state != "canceled") return;
  const std::string guid = params.value("guid", "");
  const auto found = downloads_.find(guid);
  if (found == downloads_.end()) return;
  if (state == "canceled") {
    found->second.cancelled = true;
  } else {
    log_call("engine: download complete");
    found->second.complete = true;
  }
  // A download completes before the program's decision only when a deferral holds it.
  if (found->second.cancelled || found->second.result) finish_download(guid);
}

// The file saved under its guid goes to the path decided; nothing stays of a cancelled one.
void EnginePage::finish_download(const std::string& guid) {
  const auto found = downloads_.find(guid);
  if (found == downloads_.end()) return;
  const Download download = found->second;
  if (!download.cancelled && !download.complete) return;
  downloads_.erase(found);
  release_download_path(download.proposed);
  std::wstring saved = endpoint_.download_folder_windows;
  if (!saved.empty() && saved.back() != L'\\') saved += L'\\';
  saved += wide(guid);
  if (download.cancelled) {
    DeleteFileW(saved.c_str());
    return;
  }
  const std::wstring& result = download.result.value_or(download.proposed);
  const BOOL moved =
      MoveFileExW(saved.c_str(), result.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
  if (result != download.proposed || moved == FALSE) {
    log_call("engine: download moved to " + narrow(result) + (moved ? "" : " failed"));
  }
}

void EnginePage::fail_navigation(int web_error_status) {
  if (!navigation_) return;
  const UINT64 id = *navigation_;
  navigation_.reset();
  if (events_ != nullptr) events_->navigation_completed(id, false, web_error_status);
}

// As with the runtime, the top-level navigation the error stops completes unsuccessfully first;
// then the program decides. Only an "always allow" is remembered, by host, for the page's life.
void EnginePage::on_certificate_error(const Json& params) {
  const int event = params.value("eventId", 0);
  const std::string url = params.value("requestURL", "");
  const std::string error = params.value("errorType", "");
  const auto handle = [&](bool allow) {
    connection_->send(session_, "Security.handleCertificateError",
                      {{"eventId", event}, {"action", allow ? "continue" : "cancel"}});
  };
  if (allowed_certificate_hosts_.contains(host_of(url))) {
    handle(true);
    return;
  }
  const int status = web_error_status_of(error);
  log_call("engine: certificate error " + error + " for " + url);
  if (navigation_ && url == navigation_url_) fail_navigation(status);
  if (events_ == nullptr) {
    handle(false);
    return;
  }
  const bool allow =
      events_->server_certificate_error(wide(url), status) == certificate_always_allow;
  if (allow) allowed_certificate_hosts_.insert(host_of(url));
  handle(allow);
}

void EnginePage::on_context_created(const Json& params) {
  const Json& context = params.at("context");
  const Json aux = context.value("auxData", Json::object());
  if (!aux.value("isDefault", false) || aux.value("frameId", "") != main_frame_) return;
  context_ = context.value("uniqueId", "");
  auto waiting = std::move(waiting_for_context_);
  waiting_for_context_.clear();
  for (const auto& expression : waiting) {
    connection_->send(session_, "Runtime.evaluate",
                      {{"expression", expression}, {"uniqueContextId", context_}});
  }
}

void EnginePage::watch_for_hangs() {
  const ULONGLONG due = GetTickCount64() + probe_period_ms;
  post_when_ready([due] { return GetTickCount64() >= due; },
                  [this, alive = std::weak_ptr<bool>{alive_}] {
                    if (!alive.lock() || events_ == nullptr) return;
                    probe_page();
                    watch_for_hangs();
                  });
}

// The runtime reports a main frame that fails to answer, every few seconds while it lasts. The
// double's measure is a trivial script: one at a time, its answer ends the hang.
void EnginePage::probe_page() {
  const ULONGLONG now = GetTickCount64();
  if (dialog_open_) {
    probe_sent_.reset();  // a page showing its own dialog waits for the user: not hung
    ++probes_;
    return;
  }
  if (!probe_sent_) {
    probe_sent_ = now;
    reported_hung_at_ = 0;
    const auto probe = ++probes_;
    connection_->send(session_, "Runtime.evaluate", {{"expression", "0"}},
                      [this, alive = std::weak_ptr<bool>{alive_}, probe](const Json&, const Json*) {
                        if (!alive.lock() || probe != probes_) return;
                        if (reported_hung_at_ != 0) log_call("engine: the page answers again");
                        probe_sent_.reset();
                      });
    return;
  }
  const ULONGLONG limit = script().engine_unresponsive_ms;
  const ULONGLONG since = reported_hung_at_ != 0 ? reported_hung_at_ : *probe_sent_;
  if (now - since < limit) return;
  reported_hung_at_ = now;
  log_call("engine: the page has not answered for " + std::to_string(now - *probe_sent_) + " ms");
  events_->renderer_unresponsive();
}

void EnginePage::on_frame(const Json& params) {
  connection_->send(session_, "Page.screencastFrameAck",
                    {{"sessionId", params.value("sessionId", 0)}});
  show(params.value("data", ""));
}

void EnginePage::show(std::string_view base64_png) {
  if (painter_ != nullptr && !painter_->show_png(base64_decode(base64_png)) &&
      !undecodable_frame_logged_) {
    undecodable_frame_logged_ = true;
    log_call("engine: a frame could not be decoded");
  }
}

void EnginePage::on_started_navigating(const Json& params) {
  if (params.value("navigationType", "") != "differentDocument") return;
  const std::string url = params.value("url", "");
  const std::string frame = params.value("frameId", "");
  if (!loads_itself(url)) {
    external_navigation(frame, wide(url));
    return;
  }
  if (frame == main_frame_) {
    started_ =
        StartedNavigation{.url = url, .loader = params.value("loaderId", ""), .asked = false};
  }
}

// The runtime raises NavigationStarting for a top-level navigation to an external scheme, then,
// unless it was cancelled, LaunchingExternalUriScheme, then NavigationCompleted; a frame's asks
// LaunchingExternalUriScheme alone. The browser itself launches nothing.
void EnginePage::external_navigation(const std::string& frame, const std::wstring& uri) {
  const std::wstring origin = wide(origin_of(narrow(url_)));
  if (frame != main_frame_) {
    const bool launched = events_->launching_external_uri_scheme(uri, origin);
    log_call(std::string{"engine: external launch "} + (launched ? "let go" : "cancelled"));
    return;
  }
  const auto allowed = events_->navigation_starting(uri, false, std::nullopt);
  if (!allowed || events_ == nullptr) return;  // cancelled: completed with OPERATION_CANCELED
  const bool launched = events_->launching_external_uri_scheme(uri, origin);
  log_call(std::string{"engine: external launch "} + (launched ? "let go" : "cancelled"));
  if (events_ != nullptr) events_->navigation_completed(*allowed, false, web_error_unknown);
}

// A service worker about to answer a navigation (the page's interception never sees it): decided
// here, before the worker's answer can commit it.
void EnginePage::on_worker_navigation(const std::string& session, const Json& params) {
  const Json request = Json::parse(params.value("payload", ""), nullptr, false);
  if (!request.is_object()) return;
  const std::string url = request.value("url", "");
  const std::string decided =
      "self.__larkomirDoubleNavigationDecided(" + std::to_string(request.value("id", 0)) + ", ";
  if (started_ && started_->url == url) started_->asked = true;
  log_call("engine: the service worker asks for the navigation to " + url);
  const auto allowed = events_->navigation_starting(wide(url), false, std::nullopt);
  if (!allowed) {
    // The navigation stops with the page where it was; the worker's error answer goes nowhere.
    connection_->send(session_, "Page.stopLoading");
    connection_->send(session, "Runtime.evaluate", {{"expression", decided + "false)"}});
    return;
  }
  navigation_ = *allowed;
  navigation_of_request_.clear();
  connection_->send(session, "Runtime.evaluate", {{"expression", decided + "true)"}});
}

void EnginePage::on_dialog(const Json& params) {
  const ScriptDialog dialog{.type = params.value("type", ""),
                            .message = wide(params.value("message", "")),
                            .default_prompt = wide(params.value("defaultPrompt", "")),
                            .host = wide(host_of(params.value("url", "")))};
  if (!events_->browser_settings().script_dialogs) {
    // The runtime would raise ScriptDialogOpening instead, which the double does not model.
    log_call("engine: script dialog " + dialog.type + " not shown: default script dialogs are off");
    connection_->send(session_, "Page.handleJavaScriptDialog", {{"accept", false}});
    return;
  }
  log_call("engine: script dialog " + dialog.type + " shown: " + narrow(dialog.message));
  // Its own modal loop runs from the message loop, not inside the event being dispatched.
  post_to_message_loop([this, alive = std::weak_ptr<bool>{alive_}, dialog] {
    if (!alive.lock() || !IsWindow(view_)) return;
    const auto answer = show_script_dialog(GetAncestor(view_, GA_ROOT), dialog);
    if (!alive.lock()) return;  // the page went while its dialog was open
    log_call("engine: script dialog " + dialog.type + " answered " +
             (answer.accepted ? "OK" : "cancel") +
             (dialog.type == "prompt" ? " " + narrow(answer.text) : std::string{}));
    connection_->send(session_, "Page.handleJavaScriptDialog",
                      {{"accept", answer.accepted}, {"promptText", narrow(answer.text)}});
  });
}

void EnginePage::apply_metrics() {
  if (view_width_ <= 0 || view_height_ <= 0) return;
  // The browser's zoom is a larger device scale over a smaller layout, as Chromium zooms a page.
  const int width = static_cast<int>(std::lround(view_width_ / zoom_));
  const int height = static_cast<int>(std::lround(view_height_ / zoom_));
  const std::uint64_t metrics = ++metrics_generation_;
  // The screencast may send no frame of the new layout at all, or one whose picture is of an
  // earlier size, and a still page sends no other. Once the browser has taken the metrics, a
  // picture of the page is asked for, in CSS pixels as the frames come; one that later metrics
  // overtook is not painted.
  connection_->send(
      session_, "Emulation.setDeviceMetricsOverride",
      {{"width", width}, {"height", height}, {"deviceScaleFactor", zoom_}, {"mobile", false}},
      [this, metrics, width, height](const Json&, const Json* error) {
        if (error != nullptr || metrics != metrics_generation_) return;
        connection_->send(
            session_, "Page.captureScreenshot",
            {{"format", "png"},
             {"clip",
              {{"x", 0}, {"y", 0}, {"width", width}, {"height", height}, {"scale", 1 / zoom_}}}},
            [this, metrics](const Json& picture, const Json* failed) {
              if (failed == nullptr && metrics == metrics_generation_) {
                show(picture.value("data", ""));
              }
            });
      });
  // The screencast sends a frame when the page paints, which a new size or zoom alone may not make
  // it do: started again, it sends the page as it is now.
  if (screencasting_) {
    connection_->send(session_, "Page.stopScreencast");
    start_screencast();
  }
}

void EnginePage::start_screencast() {
  screencasting_ = true;
  connection_->send(session_, "Page.startScreencast", {{"format", "png"}, {"everyNthFrame", 1}});
}

void EnginePage::set_zoom(double zoom) {
  if (std::abs(zoom - zoom_) < 0.001) return;
  zoom_ = zoom;
  log_call("engine: zoom " + std::to_string(std::lround(zoom * 100)) + "%");
  if (painter_ != nullptr) painter_->set_zoom(zoom);
  apply_metrics();
}

void EnginePage::send_input(const std::string& method, Json params) {
  connection_->send(session_, method, std::move(params));
}

bool EnginePage::accelerator_key(UINT message, UINT virtual_key, LPARAM lparam) {
  // The program's handler may close the web view, and this page with it (detach, then freed from
  // the message loop): nothing of this object is used after the call.
  return events_ != nullptr && events_->accelerator_key_pressed(message, virtual_key, lparam);
}

void EnginePage::browser_command(BrowserCommand command, CommandSource source) {
  if (events_ == nullptr) return;
  const BrowserSettings settings = events_->browser_settings();
  const std::string name{browser_command_name(command)};
  const bool zooming = command == BrowserCommand::zoom_in || command == BrowserCommand::zoom_out ||
                       command == BrowserCommand::zoom_reset;
  const char* refusal = nullptr;
  if (zooming && !settings.zoom_control) {
    refusal = "zoom control is off";
  } else if (source == CommandSource::key && !settings.accelerator_keys) {
    refusal = "browser keys are off";
  } else if (command == BrowserCommand::developer_tools && !settings.developer_tools) {
    refusal = "developer tools are off";
  }
  if (refusal != nullptr) {
    log_call("engine: " + name + " not done: " + refusal);
    return;
  }
  static constexpr const char* sources[] = {" (key)", " (wheel)", " (menu)"};
  log_call("engine: " + name + sources[static_cast<int>(source)]);
  switch (command) {
    case BrowserCommand::zoom_in:
      set_zoom(next_zoom(zoom_, 1));
      break;
    case BrowserCommand::zoom_out:
      set_zoom(next_zoom(zoom_, -1));
      break;
    case BrowserCommand::zoom_reset:
      set_zoom(1.0);
      break;
    case BrowserCommand::reload:
      connection_->send(session_, "Page.reload");
      break;
    case BrowserCommand::reload_bypassing_cache:
      connection_->send(session_, "Page.reload", {{"ignoreCache", true}});
      break;
    case BrowserCommand::back:
    case BrowserCommand::forward: {
      const int step = command == BrowserCommand::back ? -1 : 1;
      connection_->send(
          session_, "Page.getNavigationHistory", Json::object(),
          [this, step](const Json& history, const Json* error) {
            if (error != nullptr) return;
            const int target = history.value("currentIndex", 0) + step;
            const Json& entries = history.at("entries");
            if (target < 0 || target >= static_cast<int>(entries.size())) return;
            connection_->send(
                session_, "Page.navigateToHistoryEntry",
                {{"entryId", entries.at(static_cast<std::size_t>(target)).value("id", 0)}});
          });
      break;
    }
    case BrowserCommand::developer_tools:
    case BrowserCommand::print:
    case BrowserCommand::find:
      // The test's headless browser has none of these windows to open.
      log_call("engine: " + name + " would open (the headless browser draws none)");
      break;
  }
}

void EnginePage::pointer_at(double x, double y) {
  cursor_wanted_ = std::pair{x, y};
  if (!cursor_asked_) ask_cursor();
}

void EnginePage::ask_cursor() {
  if (!cursor_wanted_) return;
  const auto [x, y] = *cursor_wanted_;
  cursor_wanted_.reset();
  cursor_asked_ = true;
  connection_->send(
      session_, "Runtime.evaluate",
      {{"expression",
        std::string{cursor_query} + "(" + std::to_string(x) + ", " + std::to_string(y) + ")"},
       {"returnByValue", true}},
      [this, alive = std::weak_ptr<bool>{alive_}](const Json& result, const Json* error) {
        if (!alive.lock()) return;
        cursor_asked_ = false;
        if (error == nullptr && input_ != nullptr) {
          const Json& value = result.value("result", Json::object());
          if (value.contains("value") && value.at("value").is_string()) {
            input_->show_cursor(value.at("value").get<std::string>());
          }
        }
        ask_cursor();
      });
}

void EnginePage::context_menu_at(POINT client) {
  if (events_ == nullptr) return;
  // The page's contextmenu event has been dispatched by now (on the button's press, on Linux);
  // only an event the page left alone opens the browser's menu.
  connection_->send(
      session_, "Runtime.evaluate",
      {{"expression",
        "window.chrome && window.chrome.webview && window.chrome.webview."
        "__contextMenuPrevented ? window.chrome.webview.__contextMenuPrevented() "
        ": null"},
       {"returnByValue", true}},
      [this, alive = std::weak_ptr<bool>{alive_}, client](const Json& result, const Json* error) {
        if (!alive.lock() || events_ == nullptr || error != nullptr) return;
        const Json& value = result.value("result", Json::object());
        if (!value.contains("value") || !value.at("value").is_boolean()) return;
        if (value.at("value").get<bool>()) {
          log_call("engine: context menu not shown: the page handled it");
          return;
        }
        const BrowserSettings settings = events_->browser_settings();
        if (!settings.context_menus) {
          log_call("engine: context menu not shown: default context menus are off");
          return;
        }
        post_to_message_loop([this, alive, client, settings] {
          if (!alive.lock() || !IsWindow(view_)) return;
          show_context_menu(client, settings.developer_tools);
        });
      });
}

void EnginePage::show_context_menu(POINT client, bool with_developer_tools) {
  struct Item {
    const wchar_t* text;
    std::optional<BrowserCommand> command;
  };
  std::vector<Item> items = {{L"Назад", BrowserCommand::back},
                             {L"Вперёд", BrowserCommand::forward},
                             {L"Обновить", BrowserCommand::reload},
                             {L"Сохранить как", std::nullopt},
                             {L"Печать", BrowserCommand::print}};
  if (with_developer_tools) items.push_back({L"Проверить", BrowserCommand::developer_tools});
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  std::wstring listed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    AppendMenuW(menu, MF_STRING, i + 1, items[i].text);
    listed += (i == 0 ? L"" : L", ") + std::wstring{items[i].text};
  }
  log_call("engine: context menu shown: " + narrow(listed));
  POINT screen = client;
  ClientToScreen(view_, &screen);
  const int chosen = static_cast<int>(TrackPopupMenuEx(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, view_, nullptr));
  DestroyMenu(menu);
  if (chosen <= 0) {
    log_call("engine: context menu closed");
    return;
  }
  const Item& item = items[static_cast<std::size_t>(chosen - 1)];
  log_call("engine: context menu chose " + narrow(item.text));
  if (item.command) browser_command(*item.command, CommandSource::menu);
}

// The program subscribes no PermissionRequested, so the runtime asks the user itself.
void EnginePage::on_permission_request(const Json& params) {
  const Json request = Json::parse(params.value("payload", ""), nullptr, false);
  if (!request.is_object()) return;
  const std::string name = request.value("name", "");
  const int id = request.value("id", 0);
  const std::string origin = origin_of(narrow(url_));
  log_call("engine: permission " + name + " asked by " + origin);
  post_to_message_loop([this, alive = std::weak_ptr<bool>{alive_}, name, id, origin] {
    if (!alive.lock() || !IsWindow(view_)) return;
    const auto answer =
        ask_permission(GetAncestor(view_, GA_ROOT), wide(host_of(origin)), permission_kind(name));
    if (!alive.lock()) return;
    static constexpr const char* settings[] = {"granted", "denied", "prompt"};
    const char* setting = settings[static_cast<int>(answer)];
    log_call("engine: permission " + name + " " + setting);
    const std::string answered =
        "window.__larkomirDoublePermissionAnswered && "
        "window.__larkomirDoublePermissionAnswered(" +
        std::to_string(id) + ")";
    connection_->send("", "Browser.setPermission",
                      {{"permission", {{"name", name}}}, {"setting", setting}, {"origin", origin}},
                      [this, alive, answered](const Json&, const Json*) {
                        if (!alive.lock()) return;
                        connection_->send(session_, "Runtime.evaluate", {{"expression", answered}});
                      });
  });
}

// The page started a drag (a draggable element, a selection): in windowed hosting the runtime makes
// it an OLE drag from its window, which ends on whatever target is registered under the cursor: the
// engine's own target hands it back to the page; another (a host's) takes it from the page.
void EnginePage::on_drag(const Json& params) {
  dragged_ = params.value("data", Json::object());
  log_call("engine: the page starts a drag");
  post_to_message_loop([this, alive = std::weak_ptr<bool>{alive_}] {
    if (!alive.lock() || !IsWindow(view_)) return;
    const bool dropped = drag_from_page();
    if (!alive.lock()) return;
    if (!dropped) connection_->send(session_, "Input.cancelDragging");
    dragged_.reset();
  });
}

}  // namespace larkomir::webview2::runtime_double
