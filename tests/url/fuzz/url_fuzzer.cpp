// libFuzzer target for url::parse. Every input must parse or fail cleanly (the sanitizers catch
// the rest), every URL that parses must be idempotent, as the WHATWG URL Standard requires:
// parsing its href again gives the same href and the same components, and the common URL
// parser's single pass must agree with the state machine wherever it takes an input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common_url_parser.h"
#include "url/url.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view href, std::string_view again) {
  std::fprintf(stderr, "idempotence broken (%s):\n  first:  %.*s\n  second: %.*s\n", what,
               static_cast<int>(href.size()), href.data(), static_cast<int>(again.size()),
               again.data());
  std::abort();
}

void check_idempotent(const url::Url& url) {
  const auto again = url::parse(url.href());
  if (!again) fail("the href does not parse", url.href(), url::describe(again.error()));
  const auto same = [&](const char* what, auto first, auto second) {
    if (first != second) fail(what, url.href(), again->href());
  };
  same("href", url.href(), again->href());
  same("protocol", url.protocol(), again->protocol());
  same("username", url.username(), again->username());
  same("password", url.password(), again->password());
  same("host", url.host(), again->host());
  same("hostname", url.hostname(), again->hostname());
  same("port", url.port_text(), again->port_text());
  same("pathname", url.pathname(), again->pathname());
  same("query", url.query(), again->query());
  same("fragment", url.fragment(), again->fragment());
  same("host kind", url.host_kind(), again->host_kind());
  same("opaque path", url.has_opaque_path(), again->has_opaque_path());
  same("origin", url.origin(), again->origin());
}

// The common URL parser must give what the state machine gives for every input it takes.
void check_common_url_parser(std::string_view input) {
  const auto common = url::detail::CommonUrlParser::parse(input);
  if (!common) return;
  const auto general = url::detail::parse_with_state_machine(input, nullptr);
  if (!general) fail("the state machine fails on a common URL", common->href(), "");
  const auto same = [&](const char* what, auto first, auto second) {
    if (first != second) fail(what, common->href(), general->href());
  };
  same("common href", common->href(), general->href());
  same("common username", common->username(), general->username());
  same("common host", common->host(), general->host());
  same("common port", common->port(), general->port());
  same("common pathname", common->pathname(), general->pathname());
  same("common query", common->query(), general->query());
  same("common fragment", common->fragment(), general->fragment());
  same("common host kind", common->host_kind(), general->host_kind());
}

// Bases of every shape the relative states branch on.
const url::Url* base(std::size_t i) {
  static const url::Url bases[] = {
      *url::parse("https://user:pass@example.com:8080/a/b/c?q=1#f"),
      *url::parse("file:///C:/dir/file.txt?q"),
      *url::parse("file://server/share/x"),
      *url::parse("sc://host/p1/p2"),
      *url::parse("sc:/.//p"),
      *url::parse("sc:opaque?q#f"),
  };
  return i < std::size(bases) ? &bases[i] : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the base: one of the fixed ones, none, or (7) the input's own text up
  // to its first newline, which a URL cannot hold; the rest is the input.
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::uint8_t selector = data[0] % 8;
  std::optional<url::Url> own_base;
  if (selector == 7) {
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    auto parsed_base = url::parse(input.substr(0, newline));
    if (!parsed_base) return 0;
    check_idempotent(*parsed_base);
    own_base = std::move(*parsed_base);
    input.remove_prefix(newline + 1);
  }
  check_common_url_parser(input);
  const auto parsed = url::parse(input, own_base ? &*own_base : base(selector));
  if (parsed) check_idempotent(*parsed);
  return 0;
}
