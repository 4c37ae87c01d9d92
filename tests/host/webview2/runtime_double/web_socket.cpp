// Winsock 2 before <windows.h> (which the header brings): <windows.h> alone declares Winsock 1.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include "web_socket.h"
// clang-format on

#include <array>
#include <random>

namespace larkomir::webview2::runtime_double {
namespace {

// A continuation frame carries the next piece of a message begun by a text or binary frame.
constexpr std::uint8_t opcode_continuation = 0x0;
constexpr std::uint8_t opcode_text = 0x1;
constexpr std::uint8_t opcode_binary = 0x2;
constexpr std::uint8_t opcode_close = 0x8;
constexpr std::uint8_t opcode_ping = 0x9;
// The top bit of a frame's first byte; the mask flag below has the same value but sits in the
// second byte.
constexpr std::uint8_t final_fragment = 0x80;
constexpr std::uint8_t masked = 0x80;

// Starts Winsock on first use and remembers the result, so later connections neither start it
// again nor retry after a failure.
bool winsock_started() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// Reads the thread's last Winsock error, so it must be called before another Winsock call can
// overwrite it.
std::string error_text(const char* what) {
  return std::string{what} + " failed: Winsock error " + std::to_string(WSAGetLastError());
}

// True once the socket is ready; a timeout and a select error both give false. The deadline is
// split into seconds and microseconds: 1500 ms becomes 1 and 500,000.
bool wait_for(SOCKET socket, bool writable, unsigned deadline_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval limit{static_cast<long>(deadline_ms / 1000),
                static_cast<long>(deadline_ms % 1000) * 1000};
  // Winsock ignores select's first argument, hence the 0.
  const int ready = writable ? select(0, nullptr, &set, nullptr, &limit)
                             : select(0, &set, nullptr, nullptr, &limit);
  return ready > 0;
}

std::string handshake_key() {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::random_device random;
  std::string key;
  // 16 random bytes in base64: 21 full characters, one of 2 bits, and "==".
  for (int i = 0; i < 21; ++i) key += alphabet[random() % 64];
  // 16 bytes are 128 bits and 21 characters carry 126 of them. The last 2 bits are the high bits
  // of this character, so its index is 0, 16, 32 or 48: A, Q, g or w.
  key += alphabet[(random() % 4) * 16];
  return key + "==";
}

}  // namespace

// Connects to the loopback address, sends the HTTP upgrade request and reads until the blank line
// that ends the answer's head. The socket is still blocking here; notify() may change that later.
std::expected<std::unique_ptr<WebSocket>, std::string> WebSocket::connect(std::uint16_t port,
                                                                          const std::string& path,
                                                                          unsigned deadline_ms) {
  if (!winsock_started()) return std::unexpected(error_text("WSAStartup"));
  const SOCKET raw = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (raw == INVALID_SOCKET) return std::unexpected(error_text("socket"));
  // From here the object owns the socket, so each early return below closes it.
  std::unique_ptr<WebSocket> connection{new WebSocket(raw)};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(raw, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return std::unexpected(error_text("connect"));
  }
  // Small frames go out at once instead of being held back to be merged with later ones.
  const BOOL no_delay = TRUE;
  setsockopt(raw, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay),
             sizeof no_delay);
  const std::string request = "GET " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: " +
                              handshake_key() + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  if (!connection->send_all(request.data(), request.size())) {
    return std::unexpected(error_text("send"));
  }
  // The answer's head; whatever follows it is already the first frames.
  std::string& received = connection->received_;
  std::size_t head_end = std::string::npos;
  while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
    // Waiting first keeps recv from blocking without limit when the peer stays silent.
    if (!wait_for(raw, false, deadline_ms)) return std::unexpected("no WebSocket handshake answer");
    std::array<char, 4096> buffer;
    const int got = recv(raw, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (got <= 0) return std::unexpected(error_text("recv during the handshake"));
    received.append(buffer.data(), static_cast<std::size_t>(got));
  }
  const std::string status_line = received.substr(0, received.find("\r\n"));
  if (status_line.find(" 101 ") == std::string::npos) {
    return std::unexpected("WebSocket upgrade refused: " + status_line);
  }
  // The 4 is the length of the blank-line marker. Frame bytes that came with the head stay in
  // received_, ahead of what later reads append.
  received.erase(0, head_end + 4);
  return connection;
}

WebSocket::~WebSocket() {
  closesocket(socket_);
}

// send may take only part of the data, so the loop moves on by what was accepted until nothing is
// left.
bool WebSocket::send_all(const char* data, std::size_t size) {
  while (size > 0) {
    const int sent = send(socket_, data, static_cast<int>(size), 0);
    if (sent == SOCKET_ERROR) {
      // The socket may be non-blocking (WSAAsyncSelect): wait until it takes more.
      if (WSAGetLastError() == WSAEWOULDBLOCK && wait_for(socket_, true, 10'000)) continue;
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Sends the payload as one unfragmented frame. A text of 2 bytes makes 8: 0x81, 0x82, four key
// bytes and the masked text.
bool WebSocket::send_frame(std::uint8_t opcode, const std::string& payload) {
  std::string frame;
  frame += static_cast<char>(final_fragment | opcode);
  const std::uint64_t length = payload.size();
  // Lengths up to 125 fit in the second byte. 126 there announces a 16-bit length and 127 a 64-bit
  // one, high byte first: 300 is sent as 0xFE, 0x01, 0x2C.
  if (length < 126) {
    frame += static_cast<char>(masked | length);
  } else if (length <= 0xFFFF) {
    frame += static_cast<char>(masked | 126);
    for (int shift = 8; shift >= 0; shift -= 8) frame += static_cast<char>(length >> shift);
  } else {
    frame += static_cast<char>(masked | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>(length >> shift);
  }
  // The protocol requires a client to mask its frames, with a fresh key for each one.
  std::random_device random;
  const std::uint32_t key_bits = random();
  const std::array<char, 4> key{static_cast<char>(key_bits), static_cast<char>(key_bits >> 8),
                                static_cast<char>(key_bits >> 16),
                                static_cast<char>(key_bits >> 24)};
  frame.append(key.data(), key.size());
  for (std::size_t i = 0; i < payload.size(); ++i)
    frame += static_cast<char>(payload[i] ^ key[i % 4]);
  return send_all(frame.data(), frame.size());
}

bool WebSocket::send_text(const std::string& text) {
  return send_frame(opcode_text, text);
}

// Takes complete frames off the front of received_ and appends finished messages. When a frame is
// still incomplete it returns success and leaves the bytes untouched, so parsing restarts at that
// frame's header once more has arrived.
std::expected<void, std::string> WebSocket::take_frames(std::vector<std::string>& messages) {
  for (;;) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(received_.data());
    const std::size_t available = received_.size();
    if (available < 2) return {};
    const bool last = (bytes[0] & final_fragment) != 0;
    const std::uint8_t opcode = bytes[0] & 0x0F;
    std::size_t header = 2;
    std::uint64_t length = bytes[1] & 0x7F;
    if (length == 126 || length == 127) {
      const std::size_t width = length == 126 ? 2 : 8;
      if (available < header + width) return {};
      length = 0;
      // High byte first: 0x01, 0x2C gives 1, then 256 + 44 = 300.
      for (std::size_t i = 0; i < width; ++i) length = (length << 8) | bytes[header + i];
      header += width;
    }
    const bool is_masked = (bytes[1] & masked) != 0;
    std::array<std::uint8_t, 4> key{};
    if (is_masked) {
      if (available < header + 4) return {};
      for (std::size_t i = 0; i < 4; ++i) key[i] = bytes[header + i];
      header += 4;
    }
    // The checks above ensure that header does not exceed available, so the subtraction cannot
    // wrap, whereas header + length could overflow with a 64-bit length.
    if (available - header < length) return {};
    std::string payload = received_.substr(header, static_cast<std::size_t>(length));
    if (is_masked) {
      for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(payload[i] ^ key[i % 4]);
    }
    // This invalidates bytes, so the payload and opcode are taken out first; the next round
    // fetches the pointer again.
    received_.erase(0, header + static_cast<std::size_t>(length));
    switch (opcode) {
      case opcode_text:
      case opcode_binary:
      case opcode_continuation:
        // fragments_ is a member because a message may spread over several reads. Control frames
        // arriving between its pieces leave it alone.
        fragments_ += payload;
        if (last) {
          messages.push_back(std::move(fragments_));
          // A moved-from string has unspecified content; clearing it makes sure the next message
          // starts empty.
          fragments_.clear();
        }
        break;
      case opcode_close:
        return std::unexpected("the browser closed the WebSocket");
      case opcode_ping:
        // 0xA is the pong opcode; a pong must return the ping's payload.
        if (!send_frame(0xA, payload)) return std::unexpected(error_text("pong"));
        break;
      default:  // pong
        break;
    }
  }
}

// Appends what the socket has to received_ and returns the messages completed by it; the list is
// empty when only part of a message has arrived.
std::expected<std::vector<std::string>, std::string> WebSocket::read_available() {
  std::vector<std::string> messages;
  for (;;) {
    std::array<char, 65536> buffer;
    const int got = recv(socket_, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (got == 0) return std::unexpected("the browser ended the connection");
    if (got == SOCKET_ERROR) {
      // On a non-blocking socket this means that nothing is left to read, not that the connection
      // failed.
      if (WSAGetLastError() == WSAEWOULDBLOCK) break;
      return std::unexpected(error_text("recv"));
    }
    received_.append(buffer.data(), static_cast<std::size_t>(got));
    // A blocking socket: take only what the first read brought.
    u_long more = 0;
    // Another recv on a blocking socket with nothing pending would stall the caller.
    if (ioctlsocket(socket_, FIONREAD, &more) != 0 || more == 0) break;
  }
  if (auto taken = take_frames(messages); !taken) return std::unexpected(taken.error());
  return messages;
}

// WSAAsyncSelect also makes the socket non-blocking, which is why send_all() and read_available()
// handle WSAEWOULDBLOCK.
bool WebSocket::notify(HWND window, UINT message) const {
  return WSAAsyncSelect(socket_, window, message, FD_READ | FD_CLOSE) == 0;
}

// For the lparam of the message registered with notify(), whose low word holds the event.
bool WebSocket::is_end_notification(LPARAM lparam) {
  return WSAGETSELECTEVENT(lparam) == FD_CLOSE;
}

// A connection the peer has ended counts as readable too; the next read then reports the end.
bool WebSocket::wait_readable(unsigned deadline_ms) const {
  return wait_for(socket_, false, deadline_ms);
}

}  // namespace larkomir::webview2::runtime_double
