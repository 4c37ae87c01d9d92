// IPv4 addresses in hosts (https://url.spec.whatwg.org/#concept-ipv4).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

// https://url.spec.whatwg.org/#ends-in-a-number-checker
[[nodiscard]] bool ends_in_a_number(std::string_view domain) noexcept;

// https://url.spec.whatwg.org/#concept-ipv4-parser; absent on failure.
[[nodiscard]] std::optional<std::uint32_t> parse_ipv4(std::string_view input) noexcept;

// https://url.spec.whatwg.org/#concept-ipv4-serializer
void append_ipv4(std::string& out, std::uint32_t address);

}  // namespace url::detail
