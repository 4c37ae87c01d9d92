#include "punycode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace url::idna {
namespace {

// RFC 3492 section 5.
constexpr std::uint32_t base = 36;
constexpr std::uint32_t t_min = 1;
constexpr std::uint32_t t_max = 26;
constexpr std::uint32_t skew = 38;
constexpr std::uint32_t damp = 700;
constexpr std::uint32_t initial_bias = 72;
constexpr std::uint32_t initial_n = 0x80;
// Punycode's integers; the same bound as the common JavaScript and ICU implementations.
constexpr std::uint32_t max_int = 0x7FFFFFFF;

// RFC 3492 section 6.1.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t num_points, bool first_time) {
  delta = first_time ? delta / damp : delta / 2;
  delta += delta / num_points;
  std::uint32_t k = 0;
  while (delta > ((base - t_min) * t_max) / 2) {
    delta /= base - t_min;
    k += base;
  }
  return k + (base - t_min + 1) * delta / (delta + skew);
}

std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
  if (k <= bias) return t_min;
  if (k >= bias + t_max) return t_max;
  return k - bias;
}

std::optional<std::uint32_t> digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0') + 26;
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  return std::nullopt;
}

char digit_char(std::uint32_t digit) {
  return static_cast<char>(digit < 26 ? 'a' + digit : '0' + (digit - 26));
}

// A Fenwick tree over 0/1 marks: prefix counts and "find the k-th mark" in O(log n).
class MarkCounter {
 public:
  MarkCounter(std::size_t size, bool all_marked) : tree_(size + 1, 0) {
    if (all_marked) {
      for (std::size_t i = 1; i <= size; ++i) tree_[i] = i & (~i + 1);
    }
  }

  void add(std::size_t index, int change) {
    for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1))
      tree_[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(tree_[i]) + change);
  }

  // Marks at indices [0, end).
  [[nodiscard]] std::size_t count_before(std::size_t end) const {
    std::size_t sum = 0;
    for (std::size_t i = end; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

  // The index of the mark that has `rank` marks before it.
  [[nodiscard]] std::size_t find(std::size_t rank) const {
    std::size_t position = 0;
    std::size_t remaining = rank + 1;
    for (std::size_t step = std::bit_floor(tree_.size() - 1); step > 0; step /= 2) {
      if (position + step < tree_.size() && tree_[position + step] < remaining) {
        position += step;
        remaining -= tree_[position];
      }
    }
    return position;
  }

 private:
  std::vector<std::size_t> tree_;
};

}  // namespace

// RFC 3492 section 6.2.
std::optional<std::u32string> punycode_decode(std::string_view input) {
  const std::size_t delimiter = input.rfind('-');
  const std::size_t basic_count = delimiter == std::string_view::npos ? 0 : delimiter;

  // Every code point is recorded as (index at which it was inserted, code point); basic code
  // points are appended first. The final positions are resolved afterwards.
  std::vector<std::pair<std::size_t, char32_t>> insertions;
  insertions.reserve(input.size());
  for (std::size_t j = 0; j < basic_count; ++j) {
    const auto c = static_cast<unsigned char>(input[j]);
    if (c >= 0x80) return std::nullopt;
    insertions.emplace_back(j, c);
  }

  std::uint32_t n = initial_n;
  std::uint32_t i = 0;
  std::uint32_t bias = initial_bias;
  std::size_t in = basic_count > 0 ? basic_count + 1 : 0;
  while (in < input.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = base;; k += base) {
      if (in >= input.size()) return std::nullopt;
      const auto digit = digit_value(input[in++]);
      if (!digit) return std::nullopt;
      if (*digit > (max_int - i) / w) return std::nullopt;
      i += *digit * w;
      const std::uint32_t t = threshold(k, bias);
      if (*digit < t) break;
      if (w > max_int / (base - t)) return std::nullopt;
      w *= base - t;
    }
    const auto length = static_cast<std::uint32_t>(insertions.size() + 1);
    bias = adapt(i - old_i, length, old_i == 0);
    if (i / length > max_int - n) return std::nullopt;
    n += i / length;
    i %= length;
    if (n < 0x80 || n > 0x10FFFF) return std::nullopt;
    insertions.emplace_back(i, static_cast<char32_t>(n));
    ++i;
  }

  // The last insertion lands at its index. Going backwards, each earlier one lands on the free
  // slot with `index` free slots before it: the later insertions are what moved it right.
  std::u32string output(insertions.size(), U'\0');
  MarkCounter free_slots(insertions.size(), true);
  for (auto it = insertions.rbegin(); it != insertions.rend(); ++it) {
    const std::size_t slot = free_slots.find(it->first);
    output[slot] = it->second;
    free_slots.add(slot, -1);
  }
  return output;
}

// RFC 3492 section 6.3.
std::optional<std::string> punycode_encode(std::u32string_view input) {
  if (input.size() > max_int) return std::nullopt;
  std::string output;
  // The positions of the non-basic code points, in the order the encoder handles them.
  std::vector<std::pair<char32_t, std::size_t>> pending;
  MarkCounter handled(input.size(), false);
  for (std::size_t j = 0; j < input.size(); ++j) {
    if (input[j] < 0x80) {
      output.push_back(static_cast<char>(input[j]));
      handled.add(j, 1);
    } else {
      pending.emplace_back(input[j], j);
    }
  }
  std::sort(pending.begin(), pending.end());
  const auto basic_count = static_cast<std::uint32_t>(output.size());
  if (basic_count > 0) output.push_back('-');

  std::uint32_t n = initial_n;
  std::uint32_t delta = 0;
  std::uint32_t bias = initial_bias;
  std::uint32_t h = basic_count;
  // Adds the number of handled code points in [begin, end) to delta, as the textbook encoder's
  // scan does one by one.
  auto count_handled = [&](std::size_t begin, std::size_t end) {
    const std::size_t count = handled.count_before(end) - handled.count_before(begin);
    if (count > max_int - delta) return false;
    delta += static_cast<std::uint32_t>(count);
    return true;
  };

  std::size_t next = 0;
  while (next < pending.size()) {
    const auto m = static_cast<std::uint32_t>(pending[next].first);
    if (m - n > (max_int - delta) / (h + 1)) return std::nullopt;
    delta += (m - n) * (h + 1);
    n = m;
    const std::size_t group_begin = next;
    std::size_t scanned = 0;
    for (; next < pending.size() && pending[next].first == m; ++next) {
      const std::size_t position = pending[next].second;
      if (!count_handled(scanned, position)) return std::nullopt;
      scanned = position + 1;
      std::uint32_t q = delta;
      for (std::uint32_t k = base;; k += base) {
        const std::uint32_t t = threshold(k, bias);
        if (q < t) break;
        output.push_back(digit_char(t + (q - t) % (base - t)));
        q = (q - t) / (base - t);
      }
      output.push_back(digit_char(q));
      bias = adapt(delta, h + 1, h == basic_count);
      delta = 0;
      ++h;
    }
    if (!count_handled(scanned, input.size())) return std::nullopt;
    for (std::size_t g = group_begin; g < next; ++g) handled.add(pending[g].second, 1);
    if (delta == max_int) return std::nullopt;
    ++delta;
    ++n;
  }
  return output;
}

}  // namespace url::idna
