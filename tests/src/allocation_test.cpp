// The navigation predicate runs for every top-level navigation and must not allocate. This
// executable replaces the global allocation functions to count calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "config/identity.h"
#include "host/navigation.h"
#include "navigation_policy.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

TEST(NavigationPredicate, AllocatesNothing) {
  // For the configured service host, as the predicate compares against it.
  const std::string host{larkomir::config::service_host};
  std::vector<url::Url> addresses;
  for (const std::string& text :
       {"https://" + host + "/a/b?c#d", "https://" + host + ":8443/", "http://" + host + "/",
        "https://user:pw@" + host + "/", std::string{"https://evil.example/"},
        std::string{"about:blank"}, "blob:https://" + host + "/x"}) {
    addresses.push_back(url::parse(text).value());
  }
  // As the host holds it, behind its std::function.
  const larkomir::host::NavigationPredicate predicate = larkomir::allow_service_origin_only;

  const long before = allocations.load();
  int allowed = 0;
  for (const auto& address : addresses) {
    allowed +=
        larkomir::allow_service_origin_only(address) == larkomir::host::NavigationAnswer::allow;
    allowed += predicate(address) == larkomir::host::NavigationAnswer::allow;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(allowed, 2);
}

// Proves that the counter counts: without it the test above could not fail.
TEST(NavigationPredicate, CounterSeesAllocations) {
  const long before = allocations.load();
  auto parsed = url::parse("https://app.larkomir.ru/");
  EXPECT_GT(allocations.load() - before, 0);
  EXPECT_TRUE(parsed.has_value());
}

}  // namespace
