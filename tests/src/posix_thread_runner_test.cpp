/*
 * Starts real threads through the runner and looks at them from the inside, since stack size and
 * name can be read there. It also covers how the result, or the reason for a failed start, gets
 * back to the caller.
 */
#include "posix_thread_runner.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace {

TEST(PosixThreadRunner, RunsOnAnotherThreadWithThe8MiBStackAndTheName) {
  larkomir::PosixThreadRunner runner;
  std::size_t stack_size = 0;
  // Linux allows 16 bytes for a thread name with its terminating zero; "larkomir-config" has 15
  // characters and just fits.
  char name[16] = {};
  std::thread::id body_thread;
  const auto result = run_on_thread(runner, larkomir::configuration_thread, [&] {
    body_thread = std::this_thread::get_id();
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), name, sizeof name);
    return 42;
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 42);
  EXPECT_NE(body_thread, std::this_thread::get_id());
  EXPECT_EQ(larkomir::configuration_thread.stack_reservation, 8'388'608U);
  EXPECT_GE(stack_size, 8'388'608U);
  // The upper bound leaves 64 KiB for rounding. It makes sure that the requested size was applied,
  // and not a larger default that happens to be big enough.
  EXPECT_LT(stack_size, 8'388'608U + 65'536U);
  EXPECT_STREQ(name, "larkomir-config");
}

TEST(PosixThreadRunner, HandsBackAValueThatOnlyMoves) {
  larkomir::PosixThreadRunner runner;
  const auto result = run_on_thread(runner, larkomir::configuration_thread,
                                    [] { return std::make_unique<int>(7); });
  ASSERT_TRUE(result.has_value());
  // The first star opens the expected, the second the unique_ptr.
  EXPECT_EQ(**result, 7);
}

TEST(PosixThreadRunner, ThreadThatCannotStartIsReportedWithTheSystemsDescription) {
  larkomir::PosixThreadRunner runner;
  bool ran = false;
  // A stack below PTHREAD_STACK_MIN is refused (EINVAL).
  const auto result = run_on_thread(runner, larkomir::ThreadSpec{1, "tiny"}, [&] {
    ran = true;
    return 0;
  });
  ASSERT_FALSE(result.has_value());
  EXPECT_FALSE(ran);
  // 22 is EINVAL on Linux.
  EXPECT_NE(result.error().find("(os error 22)"), std::string::npos) << result.error();
}

}  // namespace
