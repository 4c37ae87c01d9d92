// The entry point's Windows calls, recorded; the host underneath is the fake host platform.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fake_platform.h"
#include "posix_thread_runner.h"
#include "startup_platform.h"

namespace larkomir::fakes {

// Runs the body on a real thread and records how it was asked to.
class RecordingThreadRunner final : public larkomir::ThreadRunner {
 public:
  std::expected<void, std::string> run_and_wait(const larkomir::ThreadSpec& spec,
                                                std::function<void()> body) override {
    specs.push_back(spec);
    if (start_failure) return std::unexpected(*start_failure);
    return posix.run_and_wait(spec, [&] {
      body_thread = std::this_thread::get_id();
      body();
    });
  }
  std::vector<larkomir::ThreadSpec> specs;
  std::optional<std::string> start_failure;
  std::thread::id body_thread;

 private:
  larkomir::PosixThreadRunner posix;
};

class FakeStartupPlatform final : public larkomir::StartupPlatform {
 public:
  larkomir::GuardResult create_guard(const std::u16string& name) override {
    calls.push_back("create guard");
    guard_names.push_back(name);
    return guard;
  }
  std::optional<larkomir::WindowRef> find_window(const std::u16string& title) override {
    calls.push_back("find window");
    searched_titles.push_back(title);
    return running_window;
  }
  bool is_iconic(larkomir::WindowRef) override {
    calls.push_back("is iconic");
    return minimised;
  }
  void restore(larkomir::WindowRef) override { calls.push_back("restore"); }
  void set_foreground(larkomir::WindowRef) override { calls.push_back("set foreground"); }
  larkomir::ThreadRunner& thread_runner() override {
    calls.push_back("thread runner");
    return threads;
  }
  config::IconLoader icon_loader() override {
    return [this]() -> std::expected<host::Icon, host::Error> {
      icon_thread = std::this_thread::get_id();
      return host::Icon{std::vector<std::uint8_t>(4, 0xFF), 1, 1};
    };
  }
  host::Platform host_platform() override {
    calls.push_back("host platform");
    return host.platform();
  }
  void show_error_message(const std::u16string& text, const std::u16string& caption) override {
    calls.push_back("show error message");
    messages.push_back({text, caption});
  }
  void write_standard_error(std::string_view text) override { standard_error += text; }

  // Settings.
  larkomir::GuardResult guard{false, 0};
  std::optional<larkomir::WindowRef> running_window;
  bool minimised = false;

  // Records.
  std::vector<std::string> calls;
  std::vector<std::u16string> guard_names;
  std::vector<std::u16string> searched_titles;
  std::vector<std::pair<std::u16string, std::u16string>> messages;
  std::string standard_error;
  std::thread::id icon_thread;
  RecordingThreadRunner threads;
  FakePlatform host;
};

}  // namespace larkomir::fakes
