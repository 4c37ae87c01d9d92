// A WebSocket client (RFC 6455) over Winsock, just enough for the DevTools protocol of a browser on
// this machine: text messages, any length, fragmented or not; pings answered; no extensions.
#pragma once

#include <windows.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace larkomir::webview2::runtime_double {

class WebSocket {
 public:
  // Connects to 127.0.0.1:<port> and upgrades GET <path> to a WebSocket; blocking, bounded by
  // `deadline_ms`.
  [[nodiscard]] static std::expected<std::unique_ptr<WebSocket>, std::string> connect(
      std::uint16_t port, const std::string& path, unsigned deadline_ms);
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Sends one text message, masked as a client must; false once the connection is gone.
  [[nodiscard]] bool send_text(const std::string& text);

  // Reads what has arrived without waiting and returns the text messages it completes; an error
  // once the peer closed or the connection failed.
  [[nodiscard]] std::expected<std::vector<std::string>, std::string> read_available();

  // Waits until something can be read (or the connection ends); false after `deadline_ms`.
  [[nodiscard]] bool wait_readable(unsigned deadline_ms) const;

  // From now on the socket reports arrivals and its end to `window` as `message`
  // (WSAAsyncSelect); the socket becomes non-blocking.
  [[nodiscard]] bool notify(HWND window, UINT message) const;
  [[nodiscard]] static bool is_end_notification(LPARAM lparam);

 private:
  explicit WebSocket(std::uintptr_t socket) : socket_(socket) {}
  bool send_all(const char* data, std::size_t size);
  bool send_frame(std::uint8_t opcode, const std::string& payload);
  // Takes the complete frames off the front of `received_`.
  std::expected<void, std::string> take_frames(std::vector<std::string>& messages);

  std::uintptr_t socket_;  // a SOCKET
  std::string received_;
  std::string fragments_;  // a fragmented message so far
};

}  // namespace larkomir::webview2::runtime_double
