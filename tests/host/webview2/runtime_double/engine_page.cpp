#include "engine_page.h"

#include <utility>

#include "call_log.h"
#include "engine_page_script.h"
#include "message_loop.h"

namespace larkomir::webview2::runtime_double {
namespace {

// COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN: the protocol's load failures are not mapped to statuses.
constexpr int unknown_web_error = 0;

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

}  // namespace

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
  painter_.reset();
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
      {"Fetch.enable", document_requests},
  };
  for (const auto& [method, params] : setup) {
    if (auto done = devtools.call(session_, method, params); !done) {
      return std::unexpected(done.error());
    }
  }
  auto frames = devtools.call(session_, "Page.getFrameTree");
  if (!frames) return std::unexpected(frames.error());
  main_frame_ = frames->at("frameTree").at("frame").value("id", "");
  // New pages (pop-ups) are attached before their first request, held until decided.
  const std::pair<std::string, Json> browser_setup[] = {
      {"Target.setAutoAttach",
       {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}},
      {"Browser.setDownloadBehavior",
       {{"behavior", "allow"},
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
  painter_ =
      std::make_unique<ViewPainter>(view, [this](int width, int height) { resize(width, height); });
  devtools.send(session_, "Page.startScreencast", {{"format", "png"}, {"everyNthFrame", 1}});
  log_call("engine: page " + target_ + " attached");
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
  connection_->send(
      session_, "Runtime.evaluate",
      {{"expression",
        "window.chrome && window.chrome.webview && window.chrome.webview.__deliver && "
        "window.chrome.webview.__deliver(" +
            value + ")"}});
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
    events_->renderer_exited();
  } else if (method == "Fetch.requestPaused") {
    on_request_paused(params);
  } else if (method == "Page.frameNavigated") {
    const Json& frame = params.at("frame");
    if (frame.contains("parentId")) return;
    url_ = wide(frame.value("url", ""));
    navigation_failed_ = frame.contains("unreachableUrl");
    // A new document: SourceChanged, then HistoryChanged, before its load completes.
    events_->source_changed(url_, true);
    if (events_ != nullptr) events_->history_changed(url_);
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
    events_->navigation_completed(id, !navigation_failed_, unknown_web_error);
  } else if (method == "Runtime.bindingCalled") {
    if (params.value("name", "") != web_message_binding) return;
    const Json message = Json::parse(params.value("payload", ""), nullptr, false);
    if (message.is_discarded()) return;
    const bool is_string = message.is_string();
    events_->web_message_received(
        url_, is_string,
        wide(is_string ? message.get<std::string>()
                       : message.dump(-1, ' ', false, Json::error_handler_t::replace)));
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
  const auto allowed = events_->navigation_starting(uri, false, redirect_of);
  if (!allowed) {
    if (redirect_of && navigation_ == redirect_of) navigation_.reset();
    connection_->send(session_, "Fetch.failRequest",
                      {{"requestId", request}, {"errorReason", "Aborted"}});
    return;
  }
  navigation_ = *allowed;
  if (!redirect_of) navigation_of_request_.clear();  // only the current chain of redirects
  navigation_of_request_[params.value("networkId", request)] = *allowed;
  navigation_of_request_[request] = *allowed;
  connection_->send(session_, "Fetch.continueRequest", {{"requestId", request}});
}

void EnginePage::on_window_open(const Json& params) {
  auto decision = std::make_shared<std::optional<bool>>();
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
  // Anything else the browser attached (our own page, other targets) goes on as it was.
  if (waiting) connection_->send(session, "Runtime.runIfWaitingForDebugger");
  connection_->send("", "Target.detachFromTarget", {{"sessionId", session}});
}

void EnginePage::settle_pop_ups() {
  while (!pop_up_decisions_.empty() && pop_up_decisions_.front()->has_value() &&
         !pop_up_pages_.empty()) {
    const bool refused = **pop_up_decisions_.front();
    const auto [target, session] = pop_up_pages_.front();
    pop_up_decisions_.pop_front();
    pop_up_pages_.pop_front();
    if (refused) {
      // A held page shares its opener's renderer, which it would keep waiting: it runs, with
      // every request it makes failed, until it is closed.
      log_call("engine: pop-up refused, its page closed before its first request");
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
  std::wstring proposed = endpoint_.download_folder_windows;
  if (!proposed.empty() && proposed.back() != L'\\') proposed += L'\\';
  proposed += wide(params.value("suggestedFilename", ""));
  events_->download_starting(wide(params.value("url", "")), proposed,
                             [this, alive = std::weak_ptr<bool>{alive_}, guid, proposed](
                                 bool cancel, const std::wstring& path) {
                               if (!alive.lock()) return;
                               if (cancel) {
                                 log_call("engine: download cancelled");
                                 connection_->send("", "Browser.cancelDownload", {{"guid", guid}});
                               } else if (path != proposed) {
                                 moves_[guid] = {proposed, path};
                               }
                             });
}

void EnginePage::on_download_progress(const Json& params) {
  if (params.value("state", "") != "completed") return;
  const std::string guid = params.value("guid", "");
  log_call("engine: download complete");
  const auto move = moves_.find(guid);
  if (move == moves_.end()) return;
  const BOOL moved = MoveFileExW(move->second.first.c_str(), move->second.second.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
  log_call("engine: download moved to " + narrow(move->second.second) + (moved ? "" : " failed"));
  moves_.erase(move);
}

// The screencast sends a frame when the page's compositor makes one, but not for every one, and
// a frame made while the size changes may carry a picture of an earlier size (the painter leaves
// such a picture out): a still page makes no other frame, so the view would keep the old size's
// picture for good. Once the browser has taken the new size, a picture of the page is asked for;
// an answer that a later size has overtaken is not painted.
void EnginePage::resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  const std::uint64_t size = ++size_generation_;
  connection_->send(
      session_, "Emulation.setDeviceMetricsOverride",
      {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}},
      [this, size](const Json&, const Json* error) {
        if (error != nullptr || size != size_generation_) return;
        connection_->send(session_, "Page.captureScreenshot", {{"format", "png"}},
                          [this, size](const Json& picture, const Json* failed) {
                            if (failed == nullptr && size == size_generation_) {
                              show(picture.value("data", ""));
                            }
                          });
      });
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

}  // namespace larkomir::webview2::runtime_double
