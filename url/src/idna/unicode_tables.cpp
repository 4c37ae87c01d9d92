/*
 * Answers questions about single code points by binary search over sorted tables of packed
 * integers. The run tables store only where each run starts, so their look-ups take the last entry
 * starting at or before the code point. The decomposition and composition tables hold exact keys
 * instead, and a miss means there is no entry. Values above U+10FFFF get a fixed result before a
 * run table is searched.
 */
#include "unicode_tables.h"

#include <algorithm>

namespace url::idna {
namespace {

// The value of the run that holds `cp`.
std::uint8_t run_value(std::span<const std::uint32_t> runs, char32_t cp) noexcept {
  // With the low byte all ones, the key is not below an entry starting at `cp`, whatever its
  // value: for U+0041 it is 0x41FF, above 0x4105 but below 0x4200.
  const std::uint32_t key = (static_cast<std::uint32_t>(cp) << 8) | 0xFFU;
  const auto after = std::upper_bound(runs.begin(), runs.end(), key);
  // Stepping back is valid because the first run starts at U+0000, so `after` is never begin().
  return static_cast<std::uint8_t>(*(after - 1) & 0xFFU);
}

std::uint64_t idna_run(char32_t cp) noexcept {
  const auto& runs = tables::idna_mapping_runs;
  // A code point needs 21 bits, which with the 43 below fill the word; a larger `cp` would lose
  // its top bits, so callers check the range first.
  const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 43) | ((std::uint64_t{1} << 43) - 1);
  return *(std::upper_bound(runs.begin(), runs.end(), key) - 1);
}

tables::IdnaRunKind run_kind(std::uint64_t run) noexcept {
  return static_cast<tables::IdnaRunKind>((run >> 40) & 0x7U);
}

IdnaStatus status_of(tables::IdnaRunKind kind) noexcept {
  switch (kind) {
    case tables::IdnaRunKind::valid:
      return IdnaStatus::valid;
    case tables::IdnaRunKind::mapped:
    case tables::IdnaRunKind::mapped_delta:
      return IdnaStatus::mapped;
    case tables::IdnaRunKind::deviation:
      return IdnaStatus::deviation;
    case tables::IdnaRunKind::ignored:
      return IdnaStatus::ignored;
    case tables::IdnaRunKind::disallowed:
      break;
  }
  return IdnaStatus::disallowed;
}

}  // namespace

IdnaStatus idna_status(char32_t cp) noexcept {
  if (cp > 0x10FFFF) return IdnaStatus::disallowed;
  return status_of(run_kind(idna_run(cp)));
}

IdnaStatus append_idna_mapping(char32_t cp, std::u32string& out) {
  if (cp > 0x10FFFF) {
    out.push_back(cp);
    return IdnaStatus::disallowed;
  }
  const std::uint64_t run = idna_run(cp);
  const tables::IdnaRunKind kind = run_kind(run);
  switch (kind) {
    case tables::IdnaRunKind::mapped: {
      // Data 0x1203 means three code points from pool offset 0x12.
      const auto offset = static_cast<std::size_t>((run >> 8) & 0xFFFFU);
      const auto length = static_cast<std::size_t>(run & 0xFFU);
      const auto mapping = tables::idna_mapping_pool.subspan(offset, length);
      out.append(mapping.begin(), mapping.end());
      break;
    }
    case tables::IdnaRunKind::mapped_delta: {
      // Read as signed so that a mapping can go down as well as up: 0x20 takes U+0041 to U+0061,
      // while 0xFFFFFFFF subtracts one.
      const auto delta = static_cast<std::int32_t>(static_cast<std::uint32_t>(run & 0xFFFFFFFFU));
      out.push_back(static_cast<char32_t>(static_cast<std::int32_t>(cp) + delta));
      break;
    }
    case tables::IdnaRunKind::ignored:
      break;
    case tables::IdnaRunKind::valid:
    case tables::IdnaRunKind::deviation:
    case tables::IdnaRunKind::disallowed:
      out.push_back(cp);
      break;
  }
  return status_of(kind);
}

std::uint8_t combining_class(char32_t cp) noexcept {
  return cp > 0x10FFFF ? 0 : run_value(tables::combining_class_runs, cp);
}

bool is_mark(char32_t cp) noexcept {
  return cp <= 0x10FFFF && run_value(tables::mark_runs, cp) != 0;
}

BidiClass bidi_class(char32_t cp) noexcept {
  return cp > 0x10FFFF ? BidiClass::L
                       : static_cast<BidiClass>(run_value(tables::bidi_class_runs, cp));
}

JoiningType joining_type(char32_t cp) noexcept {
  return cp > 0x10FFFF ? JoiningType::U
                       : static_cast<JoiningType>(run_value(tables::joining_type_runs, cp));
}

std::span<const char32_t> canonical_decomposition(char32_t cp) noexcept {
  const auto& entries = tables::decomposition_table;
  const std::uint64_t key = static_cast<std::uint64_t>(cp) << 32;
  const auto it = std::lower_bound(entries.begin(), entries.end(), key);
  // lower_bound stops at the next larger code point when `cp` has no entry, hence the comparison.
  if (it == entries.end() || (*it >> 32) != cp) return {};
  const auto offset = static_cast<std::size_t>((*it >> 8) & 0xFFFFFFU);
  const auto length = static_cast<std::size_t>(*it & 0xFFU);
  return tables::decomposition_pool_table.subspan(offset, length);
}

char32_t primary_composite(char32_t first, char32_t second) noexcept {
  // A `second` wider than 21 bits would spill into the bits of `first` and could match another
  // pair.
  if (first > 0x10FFFF || second > 0x10FFFF) return 0;
  const auto& entries = tables::composition_table;
  const std::uint64_t key =
      (static_cast<std::uint64_t>(first) << 42) | (static_cast<std::uint64_t>(second) << 21);
  const auto it = std::lower_bound(entries.begin(), entries.end(), key);
  if (it == entries.end() || (*it >> 21) != (key >> 21)) return 0;
  return static_cast<char32_t>(*it & 0x1FFFFFU);
}

}  // namespace url::idna
