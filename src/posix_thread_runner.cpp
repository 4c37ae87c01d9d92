#include "posix_thread_runner.h"

#include <pthread.h>

#include <string>
#include <system_error>

namespace larkomir {
namespace {

// Linux keeps thread names of at most 15 bytes and refuses longer ones.
constexpr std::size_t max_thread_name_bytes = 15;

std::string describe(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

struct ThreadStart {
  std::string name;
  std::function<void()>* body;
};

// The thread names itself before its body runs, so that the name is there from the start.
extern "C" void* run_named_body(void* argument) {
  auto& start = *static_cast<ThreadStart*>(argument);
  // The name is only for debuggers; a name that cannot be set is no reason to fail.
  static_cast<void>(pthread_setname_np(pthread_self(), start.name.c_str()));
  (*start.body)();
  return nullptr;
}

}  // namespace

std::expected<void, std::string> PosixThreadRunner::run_and_wait(const ThreadSpec& spec,
                                                                 std::function<void()> body) {
  ThreadStart start{std::string(spec.name.substr(0, max_thread_name_bytes)), &body};
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) {
    return std::unexpected(describe(error));
  }
  int error = pthread_attr_setstacksize(&attributes, spec.stack_reservation);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, run_named_body, &start);
  pthread_attr_destroy(&attributes);
  if (error != 0) return std::unexpected(describe(error));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace larkomir
