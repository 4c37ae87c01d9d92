// IPv6 addresses in hosts (https://url.spec.whatwg.org/#concept-ipv6).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

using Ipv6Address = std::array<std::uint16_t, 8>;

// https://url.spec.whatwg.org/#concept-ipv6-parser; `input` is the text between the brackets.
[[nodiscard]] std::optional<Ipv6Address> parse_ipv6(std::string_view input) noexcept;

// https://url.spec.whatwg.org/#concept-ipv6-serializer (without the brackets).
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace url::detail
