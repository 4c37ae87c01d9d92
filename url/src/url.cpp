// The URL record's accessors, over the offsets that the parser records.
#include "url/url.h"

namespace url {

// Views of URL text returned by these accessors borrow from buffer_, so they must not outlive it
// or be kept across a change to it.
std::string_view Url::href() const noexcept {
  return buffer_;
}

// scheme_end_ is the index of the ':', so the extra one keeps it: with scheme_end_ 4 this gives
// "http:" and scheme() gives "http".
std::string_view Url::protocol() const noexcept {
  return std::string_view(buffer_).substr(0, scheme_end_ + 1);
}

std::string_view Url::scheme() const noexcept {
  return std::string_view(buffer_).substr(0, scheme_end_);
}

std::string_view Url::username() const noexcept {
  // Without a host there is no "://" to skip, and scheme_end_ + 3 would land inside other text.
  if (host_kind_ == HostKind::none) return {};
  return std::string_view(buffer_).substr(scheme_end_ + 3, username_end_ - (scheme_end_ + 3));
}

std::string_view Url::password() const noexcept {
  // "user:pass@": the ':' sits at username_end_ and the '@' just before host_start_.
  if (username_end_ + 1 >= host_start_ || buffer_[username_end_] != ':') return {};
  return std::string_view(buffer_).substr(username_end_ + 1, host_start_ - 1 - (username_end_ + 1));
}

bool Url::has_credentials() const noexcept {
  // With no credentials the host starts right after the "://", so a larger offset means that
  // something precedes the host.
  return host_kind_ != HostKind::none && host_start_ > scheme_end_ + 3;
}

bool Url::has_password() const noexcept {
  return !password().empty();
}

std::string_view Url::hostname() const noexcept {
  return std::string_view(buffer_).substr(host_start_, host_end_ - host_start_);
}

std::string_view Url::host() const noexcept {
  // With a port, the range runs on to path_start_ and takes in the ':' and the digits, as in
  // "host:8080".
  const std::uint32_t end = port_ ? path_start_ : host_end_;
  return std::string_view(buffer_).substr(host_start_, end - host_start_);
}

std::string_view Url::port_text() const noexcept {
  if (!port_) return {};
  return std::string_view(buffer_).substr(host_end_ + 1, path_start_ - (host_end_ + 1));
}

std::string_view Url::pathname() const noexcept {
  // The query is tested first because a '?' that starts a query comes before the '#'.
  const std::uint32_t end = query_start_ != npos      ? query_start_
                            : fragment_start_ != npos ? fragment_start_
                                                      : static_cast<std::uint32_t>(buffer_.size());
  return std::string_view(buffer_).substr(path_start_, end - path_start_);
}

std::optional<std::string_view> Url::query() const noexcept {
  // No '?' gives nullopt, whereas a bare '?' gives an engaged, empty view.
  if (query_start_ == npos) return std::nullopt;
  const std::uint32_t end =
      fragment_start_ != npos ? fragment_start_ : static_cast<std::uint32_t>(buffer_.size());
  return std::string_view(buffer_).substr(query_start_ + 1, end - (query_start_ + 1));
}

std::optional<std::string_view> Url::fragment() const noexcept {
  if (fragment_start_ == npos) return std::nullopt;
  return std::string_view(buffer_).substr(fragment_start_ + 1);
}

// https://url.spec.whatwg.org/#dom-url-search
std::string_view Url::search() const noexcept {
  const auto text = query();
  // Absent and empty queries look the same here: a bare '?' yields an empty string, not "?".
  if (!text || text->empty()) return {};
  return std::string_view(buffer_).substr(query_start_, text->size() + 1);
}

// https://url.spec.whatwg.org/#dom-url-hash
std::string_view Url::hash() const noexcept {
  const auto text = fragment();
  if (!text || text->empty()) return {};
  return std::string_view(buffer_).substr(fragment_start_);
}

HostKind Url::host_kind() const noexcept {
  return host_kind_;
}
bool Url::has_host() const noexcept {
  return host_kind_ != HostKind::none;
}
std::optional<std::uint16_t> Url::port() const noexcept {
  return port_;
}

std::optional<std::uint16_t> Url::port_or_default() const noexcept {
  // Still nullopt when there is no explicit port and the scheme has no default, as with "file".
  return port_ ? port_ : default_port(scheme());
}

bool Url::has_opaque_path() const noexcept {
  return opaque_path_;
}

bool Url::is_special() const noexcept {
  const std::string_view s = scheme();
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

// https://url.spec.whatwg.org/#default-port
std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept {
  // The comparison is case-sensitive, so the scheme must be in lower case and without its ':'.
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::string_view describe(ParseError error) noexcept {
  switch (error) {
    case ParseError::missing_scheme_non_relative_url:
      return "the URL has no scheme and no base URL to resolve it against";
    case ParseError::invalid_host:
      return "the host is not a valid domain, IPv4 address, IPv6 address or opaque host";
    case ParseError::invalid_port:
      return "the port is not a number from 0 to 65535";
    case ParseError::invalid_credentials:
      return "the credentials are not followed by a host";
    case ParseError::host_missing:
      return "the URL needs a host and has none";
    case ParseError::input_too_long:
      return "the URL is too long";
  }
  // Reached only for a value that matches no case above.
  return "the URL is not valid";
}

}  // namespace url
