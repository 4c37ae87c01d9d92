#include "label_rules.h"

#include "unicode_tables.h"

namespace url::idna {
namespace {

constexpr char32_t zero_width_non_joiner = 0x200C;
constexpr char32_t zero_width_joiner = 0x200D;
constexpr std::uint8_t virama = 9;

bool any_of_classes(BidiClass c, std::initializer_list<BidiClass> classes) {
  for (BidiClass allowed : classes) {
    if (c == allowed) return true;
  }
  return false;
}

// RFC 5892 A.1: "(Joining_Type:{L,D})(Joining_Type:T)*\u200C(Joining_Type:T)*
// (Joining_Type:{R,D})" around the ZWNJ at `at`. Each run of transparent characters is walked
// at most twice, by the joiners on either side of it, so the whole label stays linear.
bool zwnj_joins(std::u32string_view label, std::size_t at) {
  std::size_t before = at;
  while (before > 0 && joining_type(label[before - 1]) == JoiningType::T) --before;
  if (before == 0) return false;
  const JoiningType left = joining_type(label[before - 1]);
  if (left != JoiningType::L && left != JoiningType::D) return false;

  std::size_t after = at + 1;
  while (after < label.size() && joining_type(label[after]) == JoiningType::T) ++after;
  if (after == label.size()) return false;
  const JoiningType right = joining_type(label[after]);
  return right == JoiningType::R || right == JoiningType::D;
}

}  // namespace

bool satisfies_context_j(std::u32string_view label) {
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char32_t cp = label[i];
    if (cp != zero_width_non_joiner && cp != zero_width_joiner) continue;
    // Both: "If Canonical_Combining_Class(Before(cp)) .eq. Virama Then True".
    if (i > 0 && combining_class(label[i - 1]) == virama) continue;
    if (cp == zero_width_joiner || !zwnj_joins(label, i)) return false;
  }
  return true;
}

bool satisfies_bidi_rule(std::u32string_view label) {
  using enum BidiClass;
  const BidiClass first = bidi_class(label.front());
  // 1. The first character must have Bidi property L, R or AL.
  if (first != L && first != R && first != AL) return false;
  const bool rtl = first != L;

  bool has_en = false;
  bool has_an = false;
  BidiClass last_non_nsm = first;
  for (char32_t cp : label) {
    const BidiClass c = bidi_class(cp);
    if (rtl) {
      // 2. In an RTL label, only R, AL, AN, EN, ES, CS, ET, ON, BN and NSM are allowed.
      if (!any_of_classes(c, {R, AL, AN, EN, ES, CS, ET, ON, BN, NSM})) return false;
    } else if (!any_of_classes(c, {L, EN, ES, CS, ET, ON, BN, NSM})) {
      // 5. In an LTR label, only L, EN, ES, CS, ET, ON, BN and NSM are allowed.
      return false;
    }
    has_en = has_en || c == EN;
    has_an = has_an || c == AN;
    if (c != NSM) last_non_nsm = c;
  }
  if (rtl) {
    // 3. An RTL label ends with R, AL, EN or AN, followed by zero or more NSM.
    // 4. In an RTL label, EN and AN must not both be present.
    return any_of_classes(last_non_nsm, {R, AL, EN, AN}) && !(has_en && has_an);
  }
  // 6. An LTR label ends with L or EN, followed by zero or more NSM.
  return last_non_nsm == L || last_non_nsm == EN;
}

bool is_rtl_code_point(char32_t cp) {
  const BidiClass c = bidi_class(cp);
  return c == BidiClass::R || c == BidiClass::AL || c == BidiClass::AN;
}

}  // namespace url::idna
