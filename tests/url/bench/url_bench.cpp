// Benchmarks of url::parse: a generated corpus of varied URLs (tools/url-corpus/generate.py) and
// one URL of each kind: typical https, Punycode and Unicode hosts, IPv4, IPv6, relative. Every
// operator new of the process is counted, so each benchmark also reports the heap allocations per
// parse.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.h"

namespace {

std::atomic<std::size_t> allocations{0};

struct CorpusCase {
  std::string input;
  const url::Url* base = nullptr;
};

struct Corpus {
  std::vector<CorpusCase> cases;
  std::vector<url::Url> bases;  // reserved up front: cases point into it
  std::size_t bytes = 0;
};

const Corpus& corpus() {
  static const Corpus loaded = [] {
    Corpus result;
    std::ifstream file(LARKOMIR_URL_CORPUS, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot open %s\n", LARKOMIR_URL_CORPUS);
      std::exit(1);
    }
    std::vector<std::string> lines;
    std::vector<std::string> base_texts;
    for (std::string line; std::getline(file, line);) {
      if (line.starts_with("# Generated")) continue;
      lines.push_back(line);
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) base_texts.push_back(line.substr(tab + 1));
    }
    result.bases.reserve(base_texts.size());
    std::vector<std::string> base_keys;
    for (const std::string& line : lines) {
      CorpusCase entry;
      const std::size_t tab = line.find('\t');
      entry.input = line.substr(0, tab);
      if (tab != std::string::npos) {
        const std::string base_text = line.substr(tab + 1);
        std::size_t i = 0;
        while (i < base_keys.size() && base_keys[i] != base_text) ++i;
        if (i == base_keys.size()) {
          base_keys.push_back(base_text);
          result.bases.push_back(*url::parse(base_text));
        }
        entry.base = &result.bases[i];
      }
      result.bytes += entry.input.size();
      result.cases.push_back(std::move(entry));
    }
    return result;
  }();
  return loaded;
}

void BM_ParseCorpus(benchmark::State& state) {
  const Corpus& urls = corpus();
  std::size_t failures = 0;
  const std::size_t allocations_before = allocations.load();
  for (auto _ : state) {
    for (const CorpusCase& entry : urls.cases) {
      auto parsed = url::parse(entry.input, entry.base);
      if (!parsed) ++failures;
      benchmark::DoNotOptimize(parsed);
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  const auto count = static_cast<double>(urls.cases.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(urls.cases.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(urls.bytes));
  state.counters["urls"] = count;
  // Seconds per URL, shown with an SI prefix ("523n" is 523 ns).
  state.counters["time_per_url"] = benchmark::Counter(
      count * iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_url"] =
      static_cast<double>(allocations.load() - allocations_before) / (count * iterations);
  state.counters["failures_per_pass"] = static_cast<double>(failures) / iterations;
}
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond);

// One URL of each kind the parser has its own path for, parsed over and over: the median of 15
// repetitions is the figure to read (the allocation count is per parse).
struct Sample {
  std::string_view input;
  std::string_view base;  // empty: none
};

// A typical 84-byte https URL with an ASCII host, path, query and fragment.
constexpr Sample typical_https{
    "https://www.example.com/products/catalogue/item-12345?colour=blue&size=large#reviews", {}};
// The same shape with a host of Punycode ("xn--") labels, and with the Unicode host they encode.
constexpr Sample punycode_host{
    "https://xn--80ak6aa92e.xn--p1ai/products/catalogue/item-12345?colour=blue#reviews", {}};
constexpr Sample unicode_host{
    "https://\xD0\xBB\xD0\xB0\xD1\x80\xD0\xBA\xD0\xBE\xD0\xBC\xD0\xB8\xD1\x80."
    "\xD1\x80\xD1\x84/products/catalogue/item-12345?colour=blue#reviews",
    {}};
constexpr Sample ipv4_host{"http://192.168.100.254:8080/status/health?verbose=1", {}};
constexpr Sample ipv6_host{"http://[2001:db8:85a3::8a2e:370:7334]:8080/status/health?verbose=1",
                           {}};
constexpr Sample relative{"../../images/logo.png?v=2#top",
                          "https://www.example.com/products/catalogue/item-12345?colour=blue"};

void BM_ParseOne(benchmark::State& state, Sample sample) {
  std::optional<url::Url> base;
  if (!sample.base.empty()) base = *url::parse(sample.base);
  if (!url::parse(sample.input, base ? &*base : nullptr)) {
    state.SkipWithError("the sample does not parse");
    return;
  }
  const std::size_t allocations_before = allocations.load();
  for (auto _ : state) {
    auto parsed = url::parse(sample.input, base ? &*base : nullptr);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample.input.size()));
  state.counters["bytes"] = static_cast<double>(sample.input.size());
  state.counters["allocs_per_url"] = static_cast<double>(allocations.load() - allocations_before) /
                                     static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_ParseOne, TypicalHttps, typical_https)->Repetitions(15);
BENCHMARK_CAPTURE(BM_ParseOne, PunycodeHost, punycode_host)->Repetitions(15);
BENCHMARK_CAPTURE(BM_ParseOne, UnicodeHost, unicode_host)->Repetitions(15);
BENCHMARK_CAPTURE(BM_ParseOne, Ipv4Host, ipv4_host)->Repetitions(15);
BENCHMARK_CAPTURE(BM_ParseOne, Ipv6Host, ipv6_host)->Repetitions(15);
BENCHMARK_CAPTURE(BM_ParseOne, Relative, relative)->Repetitions(15);

}  // namespace

// Counting replacements of the global allocation functions.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

BENCHMARK_MAIN();
