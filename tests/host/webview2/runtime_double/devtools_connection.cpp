/*
 * Carries DevTools calls, answers and events over one WebSocket, driven by a hidden message-only
 * window on the creating thread. Socket notifications lead to receive(), which parses and queues
 * messages, and then to dispatch_queued(), which hands them to answer or event handlers. A waited
 * call() reads the socket itself and takes its own answer past the queue, leaving the rest for the
 * message loop. Once the connection is lost, sends are dropped and reads stop.
 */
#include "devtools_connection.h"

#include <utility>

#include "call_log.h"

namespace larkomir::webview2::runtime_double {
namespace {

constexpr UINT socket_message = WM_APP + 20;
constexpr UINT dispatch_message = WM_APP + 21;
constexpr unsigned setup_deadline_ms = 15'000;

HWND create_message_window(DevToolsConnection* owner, WNDPROC procedure) {
  // The class is registered once per process, by the first connection; later ones reuse the
  // result, so the procedure must be the same for each.
  static const ATOM registered = [procedure] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"LarkomirWebView2DoubleDevTools";
    return RegisterClassW(&window_class);
  }();
  if (registered == 0) return nullptr;
  const HWND window = CreateWindowExW(0, L"LarkomirWebView2DoubleDevTools", L"", 0, 0, 0, 0, 0,
                                      HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The owner is stored only after creation, so messages sent during CreateWindowExW find a null
  // owner and get default handling.
  if (window != nullptr)
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return window;
}

}  // namespace

std::expected<std::unique_ptr<DevToolsConnection>, std::string> DevToolsConnection::open(
    std::uint16_t port, const std::string& browser_path) {
  auto socket = WebSocket::connect(port, browser_path, setup_deadline_ms);
  if (!socket) return std::unexpected(socket.error());
  std::unique_ptr<DevToolsConnection> connection{new DevToolsConnection(std::move(*socket))};
  if (connection->window_ == nullptr) return std::unexpected("no message window for the socket");
  if (!connection->socket_->notify(connection->window_, socket_message)) {
    return std::unexpected("WSAAsyncSelect failed");
  }
  return connection;
}

DevToolsConnection::DevToolsConnection(std::unique_ptr<WebSocket> socket)
    : socket_(std::move(socket)), window_(create_message_window(this, window_procedure)) {}

DevToolsConnection::~DevToolsConnection() {
  if (window_ != nullptr) {
    // The owner is cleared first, so messages sent while the window is destroyed do not reach an
    // object that is being torn down.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK DevToolsConnection::window_procedure(HWND window, UINT message, WPARAM wparam,
                                                      LPARAM lparam) {
  auto* self = reinterpret_cast<DevToolsConnection*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message == socket_message) {
    if (WebSocket::is_end_notification(lparam)) {
      // What is still unread is taken before the loss is recorded, because receive() returns at
      // once when lost_ is set.
      self->receive();
      self->lose("the browser closed the DevTools connection");
    } else {
      self->receive();
    }
    self->dispatch_queued();
    return 0;
  }
  if (self != nullptr && message == dispatch_message) {
    self->dispatch_queued();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void DevToolsConnection::send(const std::string& session, const std::string& method, Json params,
                              Answer answer) {
  // After a loss the answer handler is discarded without being called, so a caller cannot count on
  // hearing back.
  if (lost_) return;
  // Ids start at 1, which leaves 0 in waiting_for_ to mean that no call is waiting.
  const std::int64_t id = ++next_id_;
  Json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (!session.empty()) message["sessionId"] = session;
  if (answer) answers_[id] = std::move(answer);
  // The replace mode substitutes invalid UTF-8 in the parameters, where the default mode would
  // throw.
  if (!socket_->send_text(message.dump(-1, ' ', false, Json::error_handler_t::replace))) {
    lose("sending " + method + " failed");
  }
}

std::expected<Json, std::string> DevToolsConnection::call(const std::string& session,
                                                          const std::string& method, Json params) {
  bool answered = false;
  Json result;
  std::string failure;
  send(session, method, std::move(params), [&](const Json& value, const Json* error) {
    answered = true;
    if (error != nullptr) failure = method + ": " + error->dump();
    result = value;
  });
  // This is the id send() has just assigned. It must be set before the first receive(), or the
  // answer would be queued and the wait would run to its deadline.
  waiting_for_ = next_id_;
  const DWORD start = GetTickCount();
  while (!answered && !lost_) {
    // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and a
    // present count of 0x10 give 32 ms.
    const DWORD waited = GetTickCount() - start;
    if (waited >= setup_deadline_ms || !socket_->wait_readable(setup_deadline_ms - waited)) {
      answers_.erase(waiting_for_);  // its captures end with this call
      waiting_for_ = 0;
      return std::unexpected(method + ": no answer within " + std::to_string(setup_deadline_ms) +
                             " ms");
    }
    receive();
  }
  answers_.erase(waiting_for_);
  waiting_for_ = 0;
  if (!answered) return std::unexpected(method + ": the connection was lost");
  if (!failure.empty()) return std::unexpected(failure);
  // Events that arrived meanwhile reach their handlers from the message loop.
  if (!queued_.empty()) PostMessageW(window_, dispatch_message, 0, 0);
  return result;
}

void DevToolsConnection::receive() {
  if (lost_) return;
  auto messages = socket_->read_available();
  if (!messages) {
    lose(messages.error());
    return;
  }
  for (auto& text : *messages) {
    Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded()) continue;
    // Answers to waited calls are taken at once; everything else keeps its order in the queue.
    if (const auto id = message.find("id"); id != message.end() && id->is_number_integer()) {
      if (id->get<std::int64_t>() == waiting_for_) {
        deliver(message);
        continue;
      }
    }
    queued_.push_back(std::move(message));
  }
}

void DevToolsConnection::dispatch_queued() {
  // A handler may re-enter (an event raised inside a program's call); the outer loop goes on.
  if (dispatching_) return;
  dispatching_ = true;
  // Until an event handler is set nothing leaves the queue, so events that arrive during setup are
  // kept.
  while (!queued_.empty() && on_event_) {
    const Json message = std::move(queued_.front());
    queued_.pop_front();
    deliver(message);
  }
  dispatching_ = false;
  // The loss is reported after the queue has been drained, so messages received before it still
  // come first. Moving the handler out makes the report happen once.
  if (lost_ && on_lost_) {
    auto lost = std::move(on_lost_);
    on_lost_ = nullptr;
    lost(lost_reason_);
  }
}

// Called from the window procedure: nothing may escape, a message of an unexpected shape included.
void DevToolsConnection::deliver(const Json& message) {
  try {
    if (const auto id = message.find("id"); id != message.end()) {
      const auto answer = answers_.find(id->get<std::int64_t>());
      if (answer == answers_.end()) return;
      // The entry is removed before the handler runs, so the handler may send further calls, which
      // add to answers_. The error pointer it gets is valid only during the call.
      auto handler = std::move(answer->second);
      answers_.erase(answer);
      const auto error = message.find("error");
      handler(message.value("result", Json::object()), error == message.end() ? nullptr : &*error);
    } else {
      on_event_(message.value("sessionId", ""), message.value("method", ""),
                message.value("params", Json::object()));
    }
  } catch (const std::exception& failure) {
    log_call(std::string{"engine: a DevTools message not understood: "} + failure.what());
  }
}

// Records the first reason only and calls no handler: the report waits for dispatch_queued(), so a
// failed send() does not re-enter its caller.
void DevToolsConnection::lose(const std::string& reason) {
  if (lost_) return;
  lost_ = true;
  lost_reason_ = reason;
  log_call("engine: " + reason);
}

}  // namespace larkomir::webview2::runtime_double
