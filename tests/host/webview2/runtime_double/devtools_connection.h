// A DevTools protocol connection to the browser (flattened sessions: one WebSocket, each message
// tagged with its target session). Answers and events are handled from the thread's message loop
// (WSAAsyncSelect), in the order they arrive; setup calls may instead wait for their answer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "web_socket.h"

namespace larkomir::webview2::runtime_double {

using Json = nlohmann::json;

class DevToolsConnection {
 public:
  // `on_event(session, method, params)` receives every event; `on_lost(reason)` once, when the
  // browser's end of the connection goes.
  using EventHandler =
      std::function<void(const std::string& session, const std::string& method, const Json&)>;
  using LostHandler = std::function<void(const std::string& reason)>;
  using Answer = std::function<void(const Json& result, const Json* error)>;

  [[nodiscard]] static std::expected<std::unique_ptr<DevToolsConnection>, std::string> open(
      std::uint16_t port, const std::string& browser_path);
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  void on_event(EventHandler handler) { on_event_ = std::move(handler); }
  void on_lost(LostHandler handler) { on_lost_ = std::move(handler); }

  // Sends a call; its answer (if `answer` is set) arrives later, from the message loop.
  void send(const std::string& session, const std::string& method, Json params = Json::object(),
            Answer answer = {});

  // Sends a call and waits for its answer, bounded; events arriving meanwhile are kept for the
  // message loop. For setup only: nothing of the program runs while it waits.
  [[nodiscard]] std::expected<Json, std::string> call(const std::string& session,
                                                      const std::string& method,
                                                      Json params = Json::object());

 private:
  explicit DevToolsConnection(std::unique_ptr<WebSocket> socket);
  static LRESULT CALLBACK window_procedure(HWND, UINT, WPARAM, LPARAM);
  // Reads what arrived; answers of waited calls are stored, everything else queued.
  void receive();
  void dispatch_queued();
  void deliver(const Json& message);
  void lose(const std::string& reason);

  std::unique_ptr<WebSocket> socket_;
  HWND window_ = nullptr;
  std::int64_t next_id_ = 0;
  std::int64_t waiting_for_ = 0;  // the id whose answer call() waits for
  std::map<std::int64_t, Answer> answers_;
  std::deque<Json> queued_;
  bool dispatching_ = false;
  bool lost_ = false;
  std::string lost_reason_;
  EventHandler on_event_;
  LostHandler on_lost_;
};

}  // namespace larkomir::webview2::runtime_double
