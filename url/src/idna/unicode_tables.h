// The Unicode data of "domain to ASCII", generated into generated/ by
// tools/unicode/generate_idna_tables.py, and the look-ups over it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace url::idna {

// UTS #46 section 5 status of a code point, as Nontransitional Processing sees it.
enum class IdnaStatus : std::uint8_t { valid, mapped, deviation, disallowed, ignored };

// Unicode Bidi_Class values (UAX #9), in the order the generator numbers them.
// clang-format off
enum class BidiClass : std::uint8_t {
  L, R, AL, EN, ES, ET, AN, CS, NSM, BN, B, S, WS,
  ON, LRE, LRO, RLE, RLO, PDF, LRI, RLI, FSI, PDI,
};
// clang-format on

// Unicode Joining_Type values (ArabicShaping.txt): U non-joining, C join-causing, D dual,
// R right, L left, T transparent.
enum class JoiningType : std::uint8_t { U, C, D, R, L, T };

// The status of `cp` in the IDNA mapping table.
[[nodiscard]] IdnaStatus idna_status(char32_t cp) noexcept;

// UTS #46 processing step 1 (Map) for one code point under Nontransitional Processing: appends
// the mapping of a mapped code point, nothing for an ignored one, and the code point itself
// otherwise (valid, deviation, disallowed). Returns the status.
IdnaStatus append_idna_mapping(char32_t cp, std::u32string& out);

[[nodiscard]] std::uint8_t combining_class(char32_t cp) noexcept;
[[nodiscard]] bool is_mark(char32_t cp) noexcept;  // General_Category=Mark (Mn, Mc, Me)
[[nodiscard]] BidiClass bidi_class(char32_t cp) noexcept;
[[nodiscard]] JoiningType joining_type(char32_t cp) noexcept;

// The full canonical decomposition of `cp`, empty when it has none. Hangul syllables are not in
// the table: they decompose algorithmically.
[[nodiscard]] std::span<const char32_t> canonical_decomposition(char32_t cp) noexcept;

// The primary composite of `first` and `second`, or 0 when there is none. Hangul syllables are
// not in the table.
[[nodiscard]] char32_t primary_composite(char32_t first, char32_t second) noexcept;

namespace tables {

// Runs of a property: each element is (first code point << 8) | value, sorted; a run lasts
// until the next one starts, and the first starts at U+0000.
extern const std::span<const std::uint32_t> combining_class_runs;
extern const std::span<const std::uint32_t> mark_runs;
extern const std::span<const std::uint32_t> bidi_class_runs;    // values: BidiClass
extern const std::span<const std::uint32_t> joining_type_runs;  // values: JoiningType

// Runs of the IDNA mapping table: (first code point << 43) | (kind << 40) | data, where kind is
// an IdnaRunKind. For `mapped` the data is (offset into idna_mapping_pool << 8) | length and
// every code point of the run maps to that string; for `mapped_delta` the low 32 bits are a
// signed difference: each code point of the run maps to the one code point cp + difference.
enum class IdnaRunKind : std::uint8_t {
  valid,
  mapped,
  mapped_delta,
  deviation,
  disallowed,
  ignored
};
extern const std::span<const std::uint64_t> idna_mapping_runs;
extern const std::span<const char32_t> idna_mapping_pool;

// (code point << 32) | (offset into decomposition_pool_table << 8) | length, sorted by code point.
extern const std::span<const std::uint64_t> decomposition_table;
extern const std::span<const char32_t> decomposition_pool_table;
// (first << 42) | (second << 21) | primary composite, sorted.
extern const std::span<const std::uint64_t> composition_table;

}  // namespace tables
}  // namespace url::idna
