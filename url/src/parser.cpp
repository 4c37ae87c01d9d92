// The basic URL parser (https://url.spec.whatwg.org/#concept-basic-url-parser), without the
// state override that only the URL setters use.
//
// NOTE: The standard builds a URL record of separate strings and serialises it afterwards. This
// parser writes the serialisation as it goes, into the one buffer of the Url, and records the
// offsets of the components: the states produce the components in the order in which the
// serialiser writes them, and the only edits behind the end are to the path, which is last
// while it is built. The state machine's "buffer" is therefore mostly the tail of the output.
//
// The input is well-formed UTF-8 by the time the state machine runs, and every code point the
// states test is ASCII, so the machine walks bytes: a byte >= 0x80 is part of a non-ASCII code
// point, which the states treat alike, and percent-encoding a code point as UTF-8 is
// percent-encoding each of its bytes.
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "code_points.h"
#include "common_url_parser.h"
#include "host_parser.h"
#include "input_scan.h"
#include "percent_encoding.h"
#include "url/url.h"
#include "utf8_decode.h"

namespace url {

using detail::eof;

class Parser {
 public:
  Parser(std::string_view input, const Url* base, bool has_non_ascii)
      : input_(input), base_(base), has_non_ascii_(has_non_ascii) {}

  std::expected<Url, ParseError> run();

 private:
  enum class State : std::uint8_t {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
  };

  [[nodiscard]] int at(std::ptrdiff_t i) const noexcept {
    return i >= 0 && static_cast<std::size_t>(i) < input_.size()
               ? static_cast<unsigned char>(input_[static_cast<std::size_t>(i)])
               : eof;
  }
  [[nodiscard]] std::uint32_t size() const noexcept {
    return static_cast<std::uint32_t>(url_.buffer_.size());
  }
  [[nodiscard]] bool is_file() const noexcept { return url_.scheme() == "file"; }
  [[nodiscard]] static constexpr bool is_scheme_code_point(int c) noexcept {
    return detail::is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.';
  }
  // The characters that end the authority: EOF, /, ?, #, and \ in special URLs.
  [[nodiscard]] bool ends_authority(int c) const noexcept {
    return c == eof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\');
  }

  std::expected<void, ParseError> parse_authority(std::ptrdiff_t& pointer);
  std::expected<void, ParseError> parse_file_host(std::ptrdiff_t& pointer, State& state);
  void no_host();
  void copy_base_scheme();
  void copy_base_authority();
  void copy_base_path();
  void copy_base_query();
  void start_path() { url_.path_start_ = size(); }
  void start_query();
  void start_fragment();
  void shorten_path();
  void end_path_segment(int c);
  std::size_t append_path_segment_run(std::size_t from);
  void finish();

  std::string_view input_;
  const Url* base_;
  bool has_non_ascii_;
  Url url_;
  bool special_ = false;
  // Where the path segment being built starts (at its '/'), or npos when none is open.
  std::uint32_t segment_start_ = Url::npos;
};

// https://url.spec.whatwg.org/#concept-basic-url-parser
std::expected<Url, ParseError> Parser::run() {
  std::string& out = url_.buffer_;
  // The serialisation is about as long as the input (or the base and the input together), so
  // reserving that, with room for a few escapes, makes this the parse's only allocation. Non-ASCII
  // text is percent-encoded almost everywhere, at three bytes a byte.
  const std::size_t expected_size = input_.size() * (has_non_ascii_ ? 3 : 1);
  out.reserve(expected_size + (base_ ? base_->buffer_.size() : 0) + 16);
  // 1. If url is not given: set url to a new URL. (Trimming and tab/newline removal happen in
  //    url::parse before the parser runs.)
  // 4. Let state be state override if given, or scheme start state otherwise.
  State state = State::scheme_start;
  // 5.–8. Set base to base. Let buffer be the empty string. Let atSignSeen, insideBrackets, and
  //        passwordTokenSeen be false. Let pointer be a pointer for input.
  std::ptrdiff_t pointer = 0;
  const auto length = static_cast<std::ptrdiff_t>(input_.size());
  // 9. Keep running the following state machine by switching on state. If after a run pointer
  //    points to the EOF code point, go to the next step. Otherwise, increase pointer by 1 and
  //    continue with the state machine.
  for (;; ++pointer) {
    const int c = at(pointer);
    switch (state) {
      // https://url.spec.whatwg.org/#scheme-start-state
      case State::scheme_start:
        // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and set state to scheme
        //    state.
        if (detail::is_ascii_alpha(c)) {
          out.push_back(detail::to_ascii_lower(static_cast<char>(c)));
          state = State::scheme;
        } else {
          // 2. Otherwise, if state override is not given, set state to no scheme state and
          //    decrease pointer by 1.
          state = State::no_scheme;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#scheme-state
      case State::scheme:
        // 1. If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or U+002E (.), append c,
        //    lowercased, to buffer.
        if (is_scheme_code_point(c)) {
          // NOTE: The whole run of scheme code points is taken at once.
          auto end = pointer;
          while (end < length && is_scheme_code_point(at(end))) ++end;
          const std::size_t first = out.size();
          out.append(input_, static_cast<std::size_t>(pointer),
                     static_cast<std::size_t>(end - pointer));
          for (std::size_t i = first; i < out.size(); ++i) out[i] = detail::to_ascii_lower(out[i]);
          pointer = end - 1;
        } else if (c == ':') {
          // 2. Otherwise, if c is U+003A (:), then: set url's scheme to buffer.
          url_.scheme_end_ = size();
          out.push_back(':');
          special_ = detail::is_special_scheme(url_.scheme());
          if (is_file()) {
            // If url's scheme is "file": set state to file state.
            state = State::file;
          } else if (special_ && base_ && base_->scheme() == url_.scheme()) {
            // Otherwise, if url is special, base is non-null, and base's scheme is url's
            // scheme: set state to special relative or authority state.
            state = State::special_relative_or_authority;
          } else if (special_) {
            // Otherwise, if url is special, set state to special authority slashes state.
            state = State::special_authority_slashes;
          } else if (at(pointer + 1) == '/') {
            // Otherwise, if remaining starts with an U+002F (/), set state to path or
            // authority state and increase pointer by 1.
            state = State::path_or_authority;
            ++pointer;
          } else {
            // Otherwise, set url's path to the empty string and set state to opaque path state.
            no_host();
            url_.opaque_path_ = true;
            start_path();
            state = State::opaque_path;
          }
        } else {
          // 3. Otherwise, if state override is not given, set buffer to the empty string, state
          //    to no scheme state, and start over (from the first code point in input).
          out.clear();
          state = State::no_scheme;
          pointer = -1;
        }
        break;

      // https://url.spec.whatwg.org/#no-scheme-state
      case State::no_scheme:
        // 1. If base is null, or base has an opaque path and c is not U+0023 (#), missing-
        //    scheme-non-relative-URL validation error, return failure.
        if (!base_ || (base_->opaque_path_ && c != '#')) {
          return std::unexpected(ParseError::missing_scheme_non_relative_url);
        }
        if (base_->opaque_path_) {
          // 2. Otherwise, if base has an opaque path and c is U+0023 (#), set url's scheme to
          //    base's scheme, url's path to base's path, url's query to base's query, url's
          //    fragment to the empty string, and set state to fragment state.
          const std::uint32_t end = std::min<std::uint32_t>(
              base_->fragment_start_, static_cast<std::uint32_t>(base_->buffer_.size()));
          out.assign(base_->buffer_, 0, end);
          url_.scheme_end_ = base_->scheme_end_;
          url_.username_end_ = base_->username_end_;
          url_.host_start_ = base_->host_start_;
          url_.host_end_ = base_->host_end_;
          url_.host_kind_ = base_->host_kind_;
          url_.path_start_ = base_->path_start_;
          url_.query_start_ = base_->query_start_;
          url_.opaque_path_ = true;
          special_ = url_.is_special();
          start_fragment();
          state = State::fragment;
        } else if (base_->scheme() != "file") {
          // 3. Otherwise, if base's scheme is not "file", set state to relative state and
          //    decrease pointer by 1.
          copy_base_scheme();
          state = State::relative;
          --pointer;
        } else {
          // 4. Otherwise, set state to file state and decrease pointer by 1.
          copy_base_scheme();
          state = State::file;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-relative-or-authority-state
      case State::special_relative_or_authority:
        // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
        //    authority ignore slashes state and increase pointer by 1.
        if (c == '/' && at(pointer + 1) == '/') {
          state = State::special_authority_ignore_slashes;
          ++pointer;
        } else {
          // 2. Otherwise, special-missing-slashes validation error, set state to relative state
          //    and decrease pointer by 1.
          state = State::relative;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#path-or-authority-state
      case State::path_or_authority:
        // 1. If c is U+002F (/), then set state to authority state.
        // 2. Otherwise, set state to path state, and decrease pointer by 1.
        if (c == '/') {
          state = State::authority;
        } else {
          no_host();
          start_path();
          state = State::path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#relative-state
      case State::relative:
        // 1. Assert: base's scheme is not "file". 2. Set url's scheme to base's scheme (done on
        //    entering). 3. If c is U+002F (/), then set state to relative slash state.
        // 4. Otherwise, if url is special and c is U+005C (\), invalid-reverse-solidus
        //    validation error, set state to relative slash state.
        if (c == '/' || (special_ && c == '\\')) {
          state = State::relative_slash;
          break;
        }
        // 5. Otherwise: set url's username, password, host, port, path and query to base's.
        copy_base_authority();
        copy_base_path();
        if (c == '?') {
          // 2. If c is U+003F (?), then set url's query to the empty string, and state to query
          //    state.
          start_query();
          state = State::query;
        } else if (c == '#') {
          // 3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and state
          //    to fragment state.
          copy_base_query();
          start_fragment();
          state = State::fragment;
        } else if (c != eof) {
          // 4. Otherwise, if c is not the EOF code point: set url's query to null; shorten
          //    url's path; set state to path state and decrease pointer by 1.
          shorten_path();
          state = State::path;
          --pointer;
        } else {
          copy_base_query();
        }
        break;

      // https://url.spec.whatwg.org/#relative-slash-state
      case State::relative_slash:
        // 1. If url is special and c is U+002F (/) or U+005C (\), then set state to special
        //    authority ignore slashes state.
        if (special_ && (c == '/' || c == '\\')) {
          state = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          // 2. Otherwise, if c is U+002F (/), then set state to authority state.
          state = State::authority;
        } else {
          // 3. Otherwise, set url's username, password, host and port to base's, state to path
          //    state, and then, decrease pointer by 1.
          copy_base_authority();
          start_path();
          state = State::path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-authority-slashes-state
      case State::special_authority_slashes:
        // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
        //    authority ignore slashes state and increase pointer by 1.
        // 2. Otherwise, special-missing-slashes validation error, set state to special authority
        //    ignore slashes state and decrease pointer by 1.
        state = State::special_authority_ignore_slashes;
        if (c == '/' && at(pointer + 1) == '/') {
          ++pointer;
        } else {
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
      case State::special_authority_ignore_slashes:
        // 1. If c is neither U+002F (/) nor U+005C (\), then set state to authority state and
        //    decrease pointer by 1. 2. Otherwise, special-missing-slashes validation error.
        if (c != '/' && c != '\\') {
          state = State::authority;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#authority-state and #host-state and #port-state
      case State::authority:
        if (auto parsed = parse_authority(pointer); !parsed) return std::unexpected(parsed.error());
        state = State::path_start;
        break;

      // https://url.spec.whatwg.org/#file-state
      case State::file:
        // 1. Set url's scheme to "file". 2. Set url's host to the empty string.
        out.append("//");
        url_.username_end_ = url_.host_start_ = size();
        url_.host_kind_ = HostKind::empty;
        // 3. If c is U+002F (/) or U+005C (\), then set state to file slash state.
        if (c == '/' || c == '\\') {
          state = State::file_slash;
        } else if (base_ && base_->scheme() == "file") {
          // 4. Otherwise, if base is non-null and base's scheme is "file": set url's host to
          //    base's host, url's path to a clone of base's path, and url's query to base's
          //    query.
          out.append(base_->hostname());
          url_.host_end_ = size();
          url_.host_kind_ = base_->host_kind_;
          copy_base_path();
          if (c == '?') {
            // 2. If c is U+003F (?), then set url's query to the empty string and state to
            //    query state.
            start_query();
            state = State::query;
          } else if (c == '#') {
            // 3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and
            //    state to fragment state.
            copy_base_query();
            start_fragment();
            state = State::fragment;
          } else if (c != eof) {
            // 4. Otherwise, if c is not the EOF code point: set url's query to null; if the
            //    code point substring from pointer to the end of input does not start with a
            //    Windows drive letter, then shorten url's path; otherwise set url's path to an
            //    empty list. Set state to path state and decrease pointer by 1.
            const auto rest = input_.substr(static_cast<std::size_t>(pointer));
            if (!detail::starts_with_windows_drive_letter(rest)) {
              shorten_path();
            } else {
              out.resize(url_.path_start_);
            }
            state = State::path;
            --pointer;
          } else {
            copy_base_query();
          }
        } else {
          // 5. Otherwise, set state to path state, and decrease pointer by 1.
          url_.host_end_ = size();
          start_path();
          state = State::path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#file-slash-state
      case State::file_slash:
        // 1. If c is U+002F (/) or U+005C (\), then set state to file host state.
        if (c == '/' || c == '\\') {
          state = State::file_host;
          break;
        }
        // 2. Otherwise: if base is non-null and base's scheme is "file", then:
        if (base_ && base_->scheme() == "file") {
          // 1. Set url's host to base's host.
          out.append(base_->hostname());
          url_.host_end_ = size();
          url_.host_kind_ = base_->host_kind_;
          start_path();
          // 2. If the code point substring from pointer to the end of input does not start
          //    with a Windows drive letter and base's path[0] is a normalized Windows drive
          //    letter, then append base's path[0] to url's path.
          const auto rest = input_.substr(static_cast<std::size_t>(pointer));
          const std::string_view base_path = base_->pathname();
          if (!detail::starts_with_windows_drive_letter(rest) && !base_path.empty() &&
              detail::is_normalized_windows_drive_letter(
                  base_path.substr(1, base_path.find('/', 1) - 1))) {
            out.append(base_path.substr(0, 3));
          }
        } else {
          url_.host_end_ = size();
          start_path();
        }
        // 3. Set state to path state, and decrease pointer by 1.
        state = State::path;
        --pointer;
        break;

      // https://url.spec.whatwg.org/#file-host-state
      case State::file_host:
        if (auto parsed = parse_file_host(pointer, state); !parsed) {
          return std::unexpected(parsed.error());
        }
        break;

      // https://url.spec.whatwg.org/#path-start-state
      case State::path_start:
        if (special_) {
          // 1. If url is special: set state to path state; if c is neither U+002F (/) nor
          //    U+005C (\), then decrease pointer by 1.
          state = State::path;
          if (c != '/' && c != '\\') --pointer;
        } else if (c == '?') {
          // 2. Otherwise, if state override is not given and c is U+003F (?), set url's query
          //    to the empty string and state to query state.
          start_query();
          state = State::query;
        } else if (c == '#') {
          // 3. Otherwise, if state override is not given and c is U+0023 (#), set url's
          //    fragment to the empty string and state to fragment state.
          start_fragment();
          state = State::fragment;
        } else if (c != eof) {
          // 4. Otherwise, if c is not the EOF code point: set state to path state; if c is not
          //    U+002F (/), then decrease pointer by 1.
          state = State::path;
          if (c != '/') --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#path-state
      case State::path:
        // 1. If one of the following is true: c is the EOF code point or U+002F (/); url is
        //    special and c is U+005C (\); state override is not given and c is U+003F (?) or
        //    U+0023 (#); then:
        if (c == eof || c == '/' || (special_ && c == '\\') || c == '?' || c == '#') {
          end_path_segment(c);
          if (c == '?') {
            // 6. If c is U+003F (?), then set url's query to the empty string and state to
            //    query state.
            start_query();
            state = State::query;
          } else if (c == '#') {
            // 7. If c is U+0023 (#), then set url's fragment to the empty string and state to
            //    fragment state.
            start_fragment();
            state = State::fragment;
          }
        } else {
          // 2. Otherwise: UTF-8 percent-encode c using the path percent-encode set and append
          //    the result to buffer.
          if (segment_start_ == Url::npos) {
            segment_start_ = size();
            out.push_back('/');
          }
          // NOTE: The run of code points up to the next one that ends the segment is taken at
          // once; the result is the same as taking them one by one.
          const auto end = append_path_segment_run(static_cast<std::size_t>(pointer));
          pointer = static_cast<std::ptrdiff_t>(end) - 1;
        }
        break;

      // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
      case State::opaque_path:
        if (c == '?' || c == '#') {
          // 1. If c is U+003F (?), then set url's query to the empty string and state to query
          //    state.
          // 2. Otherwise, if c is U+0023 (#), then set url's fragment to the empty string and
          //    state to fragment state.
          if (c == '?') {
            start_query();
            state = State::query;
          } else {
            start_fragment();
            state = State::fragment;
          }
        } else if (c == ' ' && (at(pointer + 1) == '?' || at(pointer + 1) == '#')) {
          // 3. Otherwise, if c is U+0020 SPACE: if remaining starts with U+003F (?) or U+0023
          //    (#), append "%20" to url's path; otherwise append U+0020 SPACE. (A space kept
          //    before the query or fragment survives serialising and parsing again.)
          out.append("%20");
        } else if (c != eof) {
          // 4. Otherwise, if c is not the EOF code point: UTF-8 percent-encode c using the C0
          //    control percent-encode set and append the result to url's path.
          detail::append_percent_encoded(out, input_.substr(static_cast<std::size_t>(pointer), 1),
                                         detail::EncodeSet::c0_control);
        }
        break;

      // https://url.spec.whatwg.org/#query-state
      case State::query:
        // 1. (Encoding is always UTF-8.)
        // 2. If c is U+0023 (#) or c is the EOF code point, then: let queryPercentEncodeSet be
        //    the special-query percent-encode set if url is special, and the query
        //    percent-encode set otherwise; percent-encode buffer after encoding it, append the
        //    result to url's query; if c is U+0023 (#), then set url's fragment to the empty
        //    string and state to fragment state.
        // 3. Otherwise, if c is not the EOF code point: append c to buffer.
        // NOTE: The query is encoded as it is read, all of it at once.
        if (c == '#') {
          start_fragment();
          state = State::fragment;
        } else if (c != eof) {
          const auto rest = input_.substr(static_cast<std::size_t>(pointer));
          const auto query = rest.substr(0, rest.find('#'));
          detail::append_percent_encoded(
              out, query, special_ ? detail::EncodeSet::special_query : detail::EncodeSet::query);
          pointer += static_cast<std::ptrdiff_t>(query.size()) - 1;
        }
        break;

      // https://url.spec.whatwg.org/#fragment-state
      case State::fragment:
        // 1. If c is not the EOF code point: UTF-8 percent-encode c using the fragment
        //    percent-encode set and append the result to url's fragment.
        if (c != eof) {
          detail::append_percent_encoded(out, input_.substr(static_cast<std::size_t>(pointer)),
                                         detail::EncodeSet::fragment);
          pointer = length - 1;
        }
        break;
    }
    if (pointer >= length) break;
  }
  finish();
  if (out.size() > std::numeric_limits<std::int32_t>::max()) {
    return std::unexpected(ParseError::input_too_long);
  }
  // 10. Return url.
  return std::move(url_);
}

// The authority, host and port states, run over the whole authority at once: the standard's
// authority state collects the authority in buffer until its end and then restarts there, at
// the host state, which in turn collects the host.
std::expected<void, ParseError> Parser::parse_authority(std::ptrdiff_t& pointer) {
  std::string& out = url_.buffer_;
  out.append("//");
  const std::uint32_t username_start = size();
  const auto start = static_cast<std::size_t>(pointer);
  std::size_t end = start;
  std::size_t at_sign = std::string_view::npos;
  {
    // One table look-up a byte: whether it ends the authority (\\ only in special URLs) or is @.
    static constexpr std::uint8_t ends_always = 1, ends_if_special = 2, at_sign_class = 4;
    static constexpr auto byte_classes = [] {
      std::array<std::uint8_t, 256> classes{};
      classes['/'] = classes['?'] = classes['#'] = ends_always;
      classes['\\'] = ends_if_special;
      classes['@'] = at_sign_class;
      return classes;
    }();
    const std::uint8_t ends = special_ ? (ends_always | ends_if_special) : ends_always;
    for (; end < input_.size(); ++end) {
      const std::uint8_t byte_class = byte_classes[static_cast<unsigned char>(input_[end])];
      if (byte_class == 0) continue;
      if ((byte_class & ends) != 0) break;
      if (byte_class == at_sign_class) at_sign = end - start;
    }
  }
  const std::string_view authority = input_.substr(start, end - start);

  // https://url.spec.whatwg.org/#authority-state
  // 1. If c is U+0040 (@): if atSignSeen is true, then prepend "%40" to buffer; set atSignSeen
  //    to true; for each codePoint in buffer: if codePoint is U+003A (:) and passwordTokenSeen
  //    is false, then set passwordTokenSeen to true and continue; let encodedCodePoints be the
  //    result of running UTF-8 percent-encode codePoint using the userinfo percent-encode set;
  //    if passwordTokenSeen is true, then append encodedCodePoints to url's password, otherwise
  //    to url's username. Set buffer to the empty string.
  // NOTE: Taken together, that is: everything up to the last @ is the credentials, split at the
  // first ':' into username and password, each userinfo-percent-encoded (which turns an inner
  // @ into %40).
  std::string_view host_and_port = authority;
  if (at_sign != std::string_view::npos) {
    const std::string_view credentials = authority.substr(0, at_sign);
    const std::size_t colon = credentials.find(':');
    const std::string_view username = credentials.substr(0, colon);
    const std::string_view password =
        colon == std::string_view::npos ? std::string_view{} : credentials.substr(colon + 1);
    detail::append_percent_encoded(out, username, detail::EncodeSet::userinfo);
    url_.username_end_ = size();
    if (!password.empty()) {
      out.push_back(':');
      detail::append_percent_encoded(out, password, detail::EncodeSet::userinfo);
    }
    if (size() > username_start) {
      out.push_back('@');
    } else {
      url_.username_end_ = username_start;
    }
    host_and_port = authority.substr(at_sign + 1);
    // 2. Otherwise, if c is EOF, /, ?, # or a special \: if atSignSeen is true and buffer is
    //    the empty string, host-missing validation error, return failure.
    if (host_and_port.empty()) return std::unexpected(ParseError::invalid_credentials);
  } else {
    url_.username_end_ = username_start;
  }
  url_.host_start_ = size();

  // https://url.spec.whatwg.org/#host-state
  // 3. Otherwise, if c is U+003A (:) and insideBrackets is false, then the host ends and the
  //    port begins. 5. [ and ] set and clear insideBrackets.
  bool inside_brackets = false;
  std::size_t host_end = 0;
  for (; host_end < host_and_port.size(); ++host_end) {
    const char c = host_and_port[host_end];
    if (c == ':' && !inside_brackets) break;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
  }
  const std::string_view host = host_and_port.substr(0, host_end);
  // 3.1. (at ':') If buffer is the empty string, host-missing validation error, return failure.
  // 4.2. (at the end) If url is special and buffer is the empty string, host-missing validation
  //      error, return failure.
  if (host.empty() && (special_ || host_end < host_and_port.size())) {
    return std::unexpected(ParseError::host_missing);
  }
  // Let host be the result of host parsing buffer with url is not special. If host is failure,
  // then return failure. Set url's host to host.
  auto kind = detail::append_host(out, host, !special_);
  if (!kind) return std::unexpected(kind.error());
  url_.host_kind_ = *kind;
  url_.host_end_ = size();

  // https://url.spec.whatwg.org/#port-state
  if (host_end < host_and_port.size()) {
    const std::string_view port_text = host_and_port.substr(host_end + 1);
    // 1. If c is an ASCII digit, append c to buffer.
    // 2. Otherwise, if c is the EOF code point, /, ?, # or a special \: if buffer is not the
    //    empty string: let port be the mathematical integer value that is represented by
    //    buffer in radix-10 using ASCII digits for digits with values 0 through 9; if port is
    //    greater than 2^16 − 1, port-out-of-range validation error, return failure; set url's
    //    port to null, if port is url's scheme's default port; otherwise, to port.
    // 3. Otherwise, port-invalid validation error, return failure.
    std::uint32_t port = 0;
    for (const char c : port_text) {
      if (!detail::is_ascii_digit(c)) return std::unexpected(ParseError::invalid_port);
      port = port * 10 + static_cast<std::uint32_t>(c - '0');
      if (port > 0xFFFF) return std::unexpected(ParseError::invalid_port);
    }
    if (!port_text.empty() && default_port(url_.scheme()) != port) {
      url_.port_ = static_cast<std::uint16_t>(port);
      out.push_back(':');
      out.append(std::to_string(port));
    }
  }
  start_path();
  // The path start state continues at the code point that ended the authority.
  pointer = static_cast<std::ptrdiff_t>(end) - 1;
  return {};
}

// https://url.spec.whatwg.org/#file-host-state, over the whole host at once.
std::expected<void, ParseError> Parser::parse_file_host(std::ptrdiff_t& pointer, State& state) {
  std::string& out = url_.buffer_;
  const auto start = static_cast<std::size_t>(pointer);
  std::size_t end = start;
  // 1. If c is the EOF code point, U+002F (/), U+005C (\), U+003F (?), or U+0023 (#), then
  //    decrease pointer by 1 and then:
  for (;; ++end) {
    const int c = at(static_cast<std::ptrdiff_t>(end));
    if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') break;
  }
  const std::string_view buffer = input_.substr(start, end - start);
  if (detail::is_windows_drive_letter(buffer)) {
    // 1. If state override is not given and buffer is a Windows drive letter, file-invalid-
    //    Windows-drive-letter-host validation error, set state to path state. This is a
    //    (platform-independent) Windows drive letter quirk. buffer is not reset here and
    //    instead used in the path state.
    // NOTE: The path state reads the drive letter again from the input instead of the buffer.
    url_.host_end_ = size();
    start_path();
    state = State::path;
    pointer = static_cast<std::ptrdiff_t>(start) - 1;
    return {};
  }
  // 2. Otherwise, if buffer is the empty string, then: set url's host to the empty string; set
  //    state to path start state.
  // 3. Otherwise: let host be the result of host parsing buffer with url is not special; if
  //    host is failure, then return failure; if host is "localhost", then set host to the
  //    empty string; set url's host to host; set buffer to the empty string and state to path
  //    start state.
  if (!buffer.empty()) {
    auto kind = detail::append_host(out, buffer, false);
    if (!kind) return std::unexpected(kind.error());
    url_.host_kind_ = *kind;
    if (std::string_view(out).substr(url_.host_start_) == "localhost") {
      out.resize(url_.host_start_);
      url_.host_kind_ = HostKind::empty;
    }
  }
  url_.host_end_ = size();
  start_path();
  state = State::path_start;
  pointer = static_cast<std::ptrdiff_t>(end) - 1;
  return {};
}

// A URL whose host is null: the authority offsets collapse onto the end of the scheme.
void Parser::no_host() {
  url_.username_end_ = url_.host_start_ = url_.host_end_ = url_.scheme_end_ + 1;
  url_.host_kind_ = HostKind::none;
}

void Parser::copy_base_scheme() {
  url_.buffer_.append(base_->buffer_, 0, base_->scheme_end_ + 1);
  url_.scheme_end_ = base_->scheme_end_;
  special_ = base_->is_special();
  no_host();
}

// Copies base's username, password, host and port. The scheme is the same as base's, so the
// offsets are too.
void Parser::copy_base_authority() {
  if (base_->host_kind_ == HostKind::none) {
    no_host();
    return;
  }
  const std::uint32_t end = base_->port_ ? base_->path_start_ : base_->host_end_;
  url_.buffer_.append(base_->buffer_, url_.scheme_end_ + 1, end - (url_.scheme_end_ + 1));
  url_.username_end_ = base_->username_end_;
  url_.host_start_ = base_->host_start_;
  url_.host_end_ = base_->host_end_;
  url_.host_kind_ = base_->host_kind_;
  url_.port_ = base_->port_;
}

void Parser::copy_base_path() {
  start_path();
  if (base_->opaque_path_) url_.opaque_path_ = true;
  url_.buffer_.append(base_->pathname());
}

void Parser::copy_base_query() {
  if (base_->query_start_ == Url::npos) return;
  url_.query_start_ = size();
  url_.buffer_.append(base_->search());
  if (size() == url_.query_start_) url_.buffer_.push_back('?');
}

void Parser::start_query() {
  url_.query_start_ = size();
  url_.buffer_.push_back('?');
}

void Parser::start_fragment() {
  url_.fragment_start_ = size();
  url_.buffer_.push_back('#');
}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void Parser::shorten_path() {
  std::string& out = url_.buffer_;
  // 1. Assert: url does not have an opaque path. 2. Let path be url's path.
  const std::string_view path = std::string_view(out).substr(url_.path_start_);
  // 3. If url's scheme is "file", path's size is 1, and path[0] is a normalized Windows drive
  //    letter, then return.
  if (path.size() == 3 && path[0] == '/' &&
      detail::is_normalized_windows_drive_letter(path.substr(1)) && is_file()) {
    return;
  }
  // 4. Remove path's last item, if any.
  const std::size_t last = path.rfind('/');
  if (last != std::string_view::npos) out.resize(url_.path_start_ + last);
}

// The path state's step 2 for every code point from `from` up to the next one that ends the
// segment (or the end of input), whose index it returns: each is UTF-8 percent-encoded using the
// path percent-encode set and appended.
std::size_t Parser::append_path_segment_run(std::size_t from) {
  std::string& out = url_.buffer_;
  std::size_t run = from;
  std::size_t i = from;
  // One table look-up a byte: whether it ends the segment (\\ only in special URLs) or is
  // percent-encoded.
  static constexpr std::uint8_t encode = 1, ends_always = 2, ends_if_special = 4;
  static constexpr auto byte_classes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (std::size_t b = 0; b < classes.size(); ++b) {
      if (detail::in_encode_set(static_cast<unsigned char>(b), detail::EncodeSet::path)) {
        classes[b] = encode;
      }
    }
    classes['/'] = classes['?'] = classes['#'] = ends_always;
    classes['\\'] = ends_if_special;
    return classes;
  }();
  const std::uint8_t ends = special_ ? (ends_always | ends_if_special) : ends_always;
  for (; i < input_.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input_[i]);
    const std::uint8_t byte_class = byte_classes[byte];
    if (byte_class == 0) continue;
    if ((byte_class & ends) != 0) break;
    if (byte_class == encode) {
      out.append(input_, run, i - run);
      detail::append_percent_encoded_byte(out, byte);
      run = i + 1;
    }
  }
  out.append(input_, run, i - run);
  return i;
}

// The path state at a code point that ends a segment (steps 1.1 to 1.5).
void Parser::end_path_segment(int c) {
  std::string& out = url_.buffer_;
  const bool open = segment_start_ != Url::npos;
  const std::string_view segment =
      open ? std::string_view(out).substr(segment_start_ + 1) : std::string_view{};
  const auto equals_ignoring_case = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return detail::to_ascii_lower(x) == y;
           });
  };
  // https://url.spec.whatwg.org/#single-dot-path-segment and #double-dot-path-segment
  const bool single_dot = segment == "." || equals_ignoring_case(segment, "%2e");
  const bool double_dot = segment == ".." || equals_ignoring_case(segment, ".%2e") ||
                          equals_ignoring_case(segment, "%2e.") ||
                          equals_ignoring_case(segment, "%2e%2e");
  const bool slash = c == '/' || (special_ && c == '\\');
  if (double_dot) {
    // 2. If buffer is a double-dot URL path segment, then: shorten url's path; if neither c is
    //    U+002F (/), nor url is special and c is U+005C (\), append the empty string to url's
    //    path.
    out.resize(segment_start_);
    shorten_path();
    if (!slash) out.push_back('/');
  } else if (single_dot) {
    // 3. Otherwise, if buffer is a single-dot URL path segment and if neither c is U+002F (/),
    //    nor url is special and c is U+005C (\), append the empty string to url's path.
    out.resize(segment_start_);
    if (!slash) out.push_back('/');
  } else {
    // 4. Otherwise, if buffer is not a single-dot URL path segment, then: if url's scheme is
    //    "file", url's path is empty, and buffer is a Windows drive letter, then replace the
    //    second code point in buffer with U+003A (:); append buffer to url's path.
    if (!open) {
      out.push_back('/');
    } else if (is_file() && segment_start_ == url_.path_start_ &&
               detail::is_windows_drive_letter(segment)) {
      out[segment_start_ + 2] = ':';
    }
  }
  // 5. Set buffer to the empty string.
  segment_start_ = Url::npos;
}

// https://url.spec.whatwg.org/#url-serializing, step 3: a URL without host whose path starts
// with an empty segment would read back as one with a host, so "/." goes before its path.
void Parser::finish() {
  std::string& out = url_.buffer_;
  if (url_.host_kind_ != HostKind::none || url_.opaque_path_) return;
  const std::string_view path = std::string_view(out).substr(url_.path_start_);
  if (path.size() < 2 || path[0] != '/' || path[1] != '/') return;
  out.insert(url_.path_start_, "/.");
  url_.path_start_ += 2;
  if (url_.query_start_ != Url::npos) url_.query_start_ += 2;
  if (url_.fragment_start_ != Url::npos) url_.fragment_start_ += 2;
}

std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
  // Offsets are 32-bit; percent-encoding can triple the input.
  if (input.size() > (std::size_t{1} << 28)) return std::unexpected(ParseError::input_too_long);
  // A relative reference or anything that does not start with a scheme skips the common URL
  // parser at once.
  if (!input.empty() && detail::is_ascii_alpha(input[0])) {
    if (auto common = detail::CommonUrlParser::parse(input)) return std::move(*common);
  }
  return detail::parse_with_state_machine(input, base);
}

std::expected<Url, ParseError> detail::parse_with_state_machine(std::string_view input,
                                                                const Url* base) {
  if (input.size() > (std::size_t{1} << 28)) return std::unexpected(ParseError::input_too_long);
  // The input is a scalar value string: ill-formed UTF-8 becomes U+FFFD first, so that a
  // tab or newline between the bytes of a broken sequence does not glue them together.
  std::string storage;
  const detail::InputTraits traits = detail::scan_input(input);
  if (traits.has_non_ascii && !detail::is_well_formed_utf8(input)) {
    storage = detail::replace_ill_formed_utf8(input);
    input = storage;
  }
  // 1.2. If input contains any leading or trailing C0 control or space, invalid-URL-unit
  //      validation error. 1.3. Remove any leading and trailing C0 control or space from input.
  while (!input.empty() && detail::is_c0_control_or_space(static_cast<unsigned char>(input[0]))) {
    input.remove_prefix(1);
  }
  while (!input.empty() &&
         detail::is_c0_control_or_space(static_cast<unsigned char>(input.back()))) {
    input.remove_suffix(1);
  }
  // 2. If input contains any ASCII tab or newline, invalid-URL-unit validation error.
  // 3. Remove all ASCII tab or newline from input.
  if (traits.has_tab_or_newline) {
    std::string without;
    without.reserve(input.size());
    for (const char c : input) {
      if (!detail::is_ascii_tab_or_newline(c)) without.push_back(c);
    }
    storage = std::move(without);
    input = storage;
  }
  Parser parser(input, base, traits.has_non_ascii);
  return parser.run();
}

}  // namespace url
