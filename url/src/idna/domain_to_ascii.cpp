// "domain to ASCII" (WHATWG URL Standard) over UTS #46 ToASCII.
#include <algorithm>
#include <vector>

#include "label_rules.h"
#include "nfc.h"
#include "punycode.h"
#include "unicode_tables.h"
#include "url/idna.h"
#include "url/utf8_decoder.h"

namespace url {
namespace {

using idna::IdnaStatus;

constexpr std::u32string_view ace_prefix32 = U"xn--";
constexpr std::size_t max_domain_length = 253;
constexpr std::size_t max_label_length = 63;

bool is_ascii(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct Label {
  std::u32string text;
  bool from_punycode = false;
};

bool is_rtl_label(std::u32string_view label) {
  return std::any_of(label.begin(), label.end(), idna::is_rtl_code_point);
}

struct Options {
  bool check_hyphens;
  bool use_std3_ascii_rules;
};

// UTS #46 section 4.1, Validity Criteria, for a non-empty label under Nontransitional
// Processing with CheckJoiners=true and CheckBidi=true.
std::expected<void, IdnaError> validate(const Label& label, bool bidi_domain,
                                        const Options& options) {
  const std::u32string_view text = label.text;
  // 1. NFC. Labels that were not Punycode come out of the Normalize step in NFC already.
  if (label.from_punycode && !idna::is_nfc(text)) return std::unexpected(IdnaError::invalid_label);
  // 2. No "-" in both the third and fourth positions. 3. No "-" at the start or the end.
  if (options.check_hyphens && ((text.size() >= 4 && text[2] == U'-' && text[3] == U'-') ||
                                text.front() == U'-' || text.back() == U'-'))
    return std::unexpected(IdnaError::invalid_label);
  // 4. If not CheckHyphens, the label must not begin with "xn--" (as a Punycode label such as
  // "xn--xn--a--gua" decodes to).
  if (!options.check_hyphens && text.starts_with(ace_prefix32))
    return std::unexpected(IdnaError::invalid_label);
  // 5. No U+002E FULL STOP (only a Punycode label can still hold one).
  if (text.find(U'.') != std::u32string_view::npos)
    return std::unexpected(IdnaError::invalid_label);
  // 6. Must not begin with a combining mark (General_Category=Mark).
  if (idna::is_mark(text.front())) return std::unexpected(IdnaError::invalid_label);
  // 7. Each code point is valid or deviation; with UseSTD3ASCIIRules, ASCII is only a-z, 0-9
  // and "-".
  for (char32_t cp : text) {
    const IdnaStatus status = idna::idna_status(cp);
    if (status != IdnaStatus::valid && status != IdnaStatus::deviation)
      return std::unexpected(IdnaError::disallowed_code_point);
    if (options.use_std3_ascii_rules && cp < 0x80 && !(cp >= U'a' && cp <= U'z') &&
        !(cp >= U'0' && cp <= U'9') && cp != U'-')
      return std::unexpected(IdnaError::disallowed_code_point);
  }
  // 8. CheckJoiners: the CONTEXTJ rules of RFC 5892 Appendix A.
  if (!idna::satisfies_context_j(text)) return std::unexpected(IdnaError::joiner_context);
  // 9. CheckBidi: in a Bidi domain name, every label satisfies the Bidi Rule of RFC 5893, LDH
  // labels too (UTS #46 from Unicode 16.0 on; so "1.\u064A" fails as "\u064A.1" does).
  if (bidi_domain && !idna::satisfies_bidi_rule(text)) return std::unexpected(IdnaError::bidi_rule);
  return {};
}

// UTS #46 section 4, Processing, steps 1-4, giving the labels.
std::expected<std::vector<Label>, IdnaError> process(std::string_view domain,
                                                     const Options& options) {
  // 1. Map (Nontransitional: deviations stay; disallowed code points stay and fail in 4).
  std::u32string mapped;
  mapped.reserve(domain.size());
  url::decode_utf8(domain, [&mapped](char32_t cp) { idna::append_idna_mapping(cp, mapped); });
  // 2. Normalize.
  const std::u32string normalized = idna::to_nfc(mapped);
  // 3. Break into labels at U+002E FULL STOP.
  std::vector<Label> labels;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(normalized.find(U'.', start), normalized.size());
    labels.push_back({normalized.substr(start, end - start)});
    if (end == normalized.size()) break;
    start = end + 1;
  }
  // 4. Convert: decode the Punycode of "xn--" labels (IgnoreInvalidPunycode=false).
  // A Bidi domain name holds a code point of Bidi_Class R, AL or AN in some label.
  bool bidi_domain = false;
  for (Label& label : labels) {
    if (label.text.starts_with(ace_prefix32)) {
      if (!is_ascii(label.text)) return std::unexpected(IdnaError::punycode_failure);
      std::string ace;
      for (char32_t c : std::u32string_view(label.text).substr(ace_prefix32.size()))
        ace.push_back(static_cast<char>(c));
      auto decoded = idna::punycode_decode(ace);
      if (!decoded || decoded->empty() || is_ascii(*decoded))
        return std::unexpected(IdnaError::punycode_failure);
      label = {std::move(*decoded), true};
    }
    bidi_domain = bidi_domain || is_rtl_label(label.text);
  }
  // 4. Validate. Whether the domain is a Bidi domain name depends on every label, so this
  // waits for all of them to be decoded.
  for (const Label& label : labels) {
    if (label.text.empty()) continue;
    if (auto valid = validate(label, bidi_domain, options); !valid)
      return std::unexpected(valid.error());
  }
  return labels;
}

// UTS #46 section 4.2, ToASCII step 3: "The length of the domain name, excluding the root label
// and its dot, is from 1 to 253. The length of each label is from 1 to 63."
bool fits_dns(std::string_view domain) {
  if (domain.ends_with('.')) domain.remove_suffix(1);
  if (domain.empty() || domain.size() > max_domain_length) return false;
  std::size_t label_start = 0;
  for (std::size_t i = 0; i <= domain.size(); ++i) {
    if (i == domain.size() || domain[i] == '.') {
      const std::size_t length = i - label_start;
      if (length == 0 || length > max_label_length) return false;
      label_start = i + 1;
    }
  }
  return true;
}

}  // namespace

// https://url.spec.whatwg.org/#concept-domain-to-ascii
std::expected<std::string, IdnaError> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string result;
  if (!be_strict && is_ascii(domain)) {
    // 2. (Unicode ToASCII failed) If beStrict is false and domain is an ASCII string, the result
    //    is domain, ASCII lowercased (a validation error only).
    // NOTE: Where ToASCII succeeds on an ASCII domain, its result is that same lower-casing:
    // UTS #46 maps ASCII to its lower case and keeps the rest (UseSTD3ASCIIRules=false), and an
    // "xn--" label that passes the validity criteria encodes back to the same Punycode. So step
    // 1 is skipped for an ASCII domain, as the reference implementation does.
    result.resize(domain.size());
    std::transform(domain.begin(), domain.end(), result.begin(), ascii_lower);
  } else {
    // 1. Unicode ToASCII with CheckHyphens and UseSTD3ASCIIRules set to beStrict.
    const Options options{.check_hyphens = be_strict, .use_std3_ascii_rules = be_strict};
    auto labels = process(domain, options);
    // 2. A failure of a non-ASCII domain (or a strict one) is a failure.
    if (!labels) return std::unexpected(labels.error());
    // ToASCII step 2: labels with non-ASCII code points become "xn--" + Punycode.
    result.reserve(domain.size());
    for (std::size_t i = 0; i < labels->size(); ++i) {
      if (i > 0) result.push_back('.');
      const std::u32string& text = (*labels)[i].text;
      if (is_ascii(text)) {
        for (char32_t c : text) result.push_back(static_cast<char>(c));
        continue;
      }
      auto encoded = idna::punycode_encode(text);
      if (!encoded) return std::unexpected(IdnaError::punycode_failure);
      result.append("xn--").append(*encoded);
    }
    // ToASCII step 3: VerifyDnsLength.
    if (be_strict && !fits_dns(result)) return std::unexpected(IdnaError::dns_length);
  }
  // 3. An empty result is a failure.
  if (result.empty()) return std::unexpected(IdnaError::empty_result);
  return result;
}

}  // namespace url
