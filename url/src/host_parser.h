// The host parser (https://url.spec.whatwg.org/#concept-host-parser), writing the serialised host
// straight into the URL's buffer.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url/url.h"

namespace url::detail {

// Parses `input` (well-formed UTF-8) and appends the host serializer's output to `out`. On
// failure `out` may hold a partial host: the caller discards the URL.
[[nodiscard]] std::expected<HostKind, ParseError> append_host(std::string& out,
                                                              std::string_view input,
                                                              bool is_opaque);

}  // namespace url::detail
