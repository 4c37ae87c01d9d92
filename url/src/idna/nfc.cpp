/*
 * Normalizes UTF-32 text in three passes over one vector of code points paired with their
 * combining classes. Each input code point is decomposed, runs of marks are sorted by class, and
 * the result is composed left to right into a new string. Composition relies on the sort:
 * comparing with the class of the last mark kept is enough to tell whether a character is blocked.
 * Hangul syllables are handled by arithmetic in both directions, everything else through the
 * Unicode tables.
 */
#include "nfc.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "unicode_tables.h"

namespace url::idna {
namespace {

// Hangul syllables (The Unicode Standard, section 3.12).
constexpr char32_t s_base = 0xAC00;
constexpr char32_t l_base = 0x1100;
constexpr char32_t v_base = 0x1161;
// One below the first trailing consonant, so that trailing index 0 can mean "none".
constexpr char32_t t_base = 0x11A7;
constexpr char32_t l_count = 19;
constexpr char32_t v_count = 21;
constexpr char32_t t_count = 28;
constexpr char32_t n_count = v_count * t_count;
constexpr char32_t s_count = l_count * n_count;

struct Decomposed {
  char32_t code_point;
  std::uint8_t combining_class;
};

void append_decomposition(char32_t cp, std::vector<Decomposed>& out) {
  if (cp >= s_base && cp < s_base + s_count) {
    const char32_t s_index = cp - s_base;
    // U+AC01 has s_index 1, which gives U+1100, U+1161 and U+11A8.
    out.push_back({l_base + s_index / n_count, 0});
    out.push_back({v_base + (s_index % n_count) / t_count, 0});
    if (s_index % t_count != 0) out.push_back({t_base + s_index % t_count, 0});
    return;
  }
  const auto decomposition = canonical_decomposition(cp);
  if (decomposition.empty()) {
    out.push_back({cp, combining_class(cp)});
    return;
  }
  // The parts are not decomposed again, so the table has to hold full decompositions.
  for (char32_t part : decomposition) out.push_back({part, combining_class(part)});
}

// Canonical ordering: a stable sort of each run of non-starters by combining class.
void reorder(std::vector<Decomposed>& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i].combining_class == 0) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && text[end].combining_class != 0) ++end;
    if (end - i > 1) {
      // Marks of equal class must keep their order, because swapping them would give text that is
      // not canonically equivalent.
      std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i),
                       text.begin() + static_cast<std::ptrdiff_t>(end),
                       [](const Decomposed& a, const Decomposed& b) {
                         return a.combining_class < b.combining_class;
                       });
    }
    i = end;
  }
}

char32_t compose_pair(char32_t first, char32_t second) {
  if (first >= l_base && first < l_base + l_count && second >= v_base &&
      second < v_base + v_count) {
    return s_base + ((first - l_base) * v_count + (second - v_base)) * t_count;
  }
  // Only a syllable without a trailing consonant (a multiple of t_count) can take one.
  if (first >= s_base && first < s_base + s_count && (first - s_base) % t_count == 0 &&
      second > t_base && second < t_base + t_count) {
    return first + (second - t_base);
  }
  return primary_composite(first, second);
}

}  // namespace

std::u32string to_nfc(std::u32string_view text) {
  std::vector<Decomposed> decomposed;
  decomposed.reserve(text.size());
  for (char32_t cp : text) append_decomposition(cp, decomposed);
  reorder(decomposed);

  // Canonical composition: each character composes with the last starter unless a character
  // between them has a combining class of zero or not lower than its own (it is "blocked").
  std::u32string out;
  out.reserve(decomposed.size());
  std::size_t starter = std::u32string::npos;
  bool starter_is_last = false;
  std::uint8_t last_class = 0;
  for (const Decomposed& d : decomposed) {
    // A second starter composes only when directly after the first: once a mark is kept between
    // them, last_class < 0 cannot hold.
    if (starter != std::u32string::npos && (starter_is_last || last_class < d.combining_class)) {
      const char32_t composite = compose_pair(out[starter], d.code_point);
      if (composite != 0) {
        out[starter] = composite;
        // The absorbed character is not in `out`, so the blocking state stays as it was. This lets
        // U+1100, U+1161, U+11A8 grow through U+AC00 to U+AC01.
        continue;
      }
    }
    if (d.combining_class == 0) {
      starter = out.size();
      starter_is_last = true;
    } else {
      starter_is_last = false;
      last_class = d.combining_class;
    }
    out.push_back(d.code_point);
  }
  return out;
}

bool is_nfc(std::u32string_view text) {
  return to_nfc(text) == text;
}

}  // namespace url::idna
