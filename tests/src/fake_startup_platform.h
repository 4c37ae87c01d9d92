// The entry point's Windows calls, recorded; the host underneath is the fake host platform.
#pragma once

#include <functional>
#include <map>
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
    // The spec is recorded before the failure check, so a test can see what was asked for even
    // when the start is refused.
    specs.push_back(spec);
    // With a failure set, the body never runs and body_thread keeps its default value, which names
    // no thread.
    if (start_failure) return std::unexpected(*start_failure);
    // The body is wrapped so that the id is read on the new thread itself. Capturing by reference
    // is possible because the call waits for the thread to finish before it returns.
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

// Stands in for Windows during a start: questions are answered from the settings below, and
// actions are noted in the records. Most calls also add a line to `calls`, which is how tests
// check their order.
class FakeStartupPlatform final : public larkomir::StartupPlatform {
 public:
  larkomir::GuardResult create_guard(const std::u16string& name) override {
    calls.push_back("create guard");
    guard_names.push_back(name);
    return guard;
  }
  // The two searches have separate answers, so a test can let the title alone find a dialog or a
  // report while the search by class finds something else or nothing.
  std::optional<larkomir::WindowRef> find_main_window(const std::u16string& title) override {
    calls.push_back("find main window");
    searched_titles.push_back(title);
    return main_window;
  }
  std::optional<larkomir::WindowRef> find_window(const std::u16string& title) override {
    calls.push_back("find window");
    searched_titles.push_back(title);
    return titled_window;
  }
  larkomir::WindowRef root_owner(larkomir::WindowRef window) override {
    calls.push_back("root owner of " + name_of(window));
    // A window without an entry is its own root owner, as for an unowned window on Windows.
    return root_owners.contains(window.handle) ? root_owners.at(window.handle) : window;
  }
  std::optional<larkomir::WindowRef> owned_dialog(larkomir::WindowRef window) override {
    calls.push_back("owned dialog of " + name_of(window));
    if (!dialogs.contains(window.handle)) return std::nullopt;
    return dialogs.at(window.handle);
  }
  bool is_iconic(larkomir::WindowRef window) override {
    calls.push_back("is iconic " + name_of(window));
    // One flag serves for every window. restore() leaves it as it is, so it describes the state
    // before the start and not after it.
    return minimised;
  }
  void restore(larkomir::WindowRef window) override {
    calls.push_back("restore " + name_of(window));
  }
  void set_foreground(larkomir::WindowRef window) override {
    calls.push_back("set foreground " + name_of(window));
  }
  larkomir::ThreadRunner& thread_runner() override {
    calls.push_back("thread runner");
    return threads;
  }
  // The callable keeps a pointer to this platform, which must therefore outlive it. Handing it out
  // is not recorded in `calls`; what is recorded is the thread that later runs it. The icon is a
  // single pixel with all four bytes at 0xFF.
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
  void show_error_message(void* owner, const std::u16string& text,
                          const std::u16string& caption) override {
    calls.push_back("show error message");
    messages.push_back({text, caption});
    message_owners.push_back(owner);
  }
  // Text is appended, so several writes read as one stream. This call leaves no line in `calls`.
  void write_standard_error(std::string_view text) override { standard_error += text; }

  // Settings. Windows are named for the records: any handle, its name in `names`.
  larkomir::GuardResult guard{false, 0};
  std::optional<larkomir::WindowRef> main_window;    // found by class and title
  std::optional<larkomir::WindowRef> titled_window;  // found by title alone
  std::map<void*, larkomir::WindowRef> root_owners;
  std::map<void*, larkomir::WindowRef> dialogs;  // owner → its open dialog
  std::map<void*, std::string> names;
  bool minimised = false;

  // A handle without a name is recorded as "?", so a test that compares `calls` has to fill
  // `names` first.
  std::string name_of(larkomir::WindowRef window) const {
    return names.contains(window.handle) ? names.at(window.handle) : "?";
  }

  // Records.
  std::vector<std::string> calls;
  std::vector<std::u16string> guard_names;
  std::vector<std::u16string> searched_titles;
  std::vector<std::pair<std::u16string, std::u16string>> messages;
  // Filled together with `messages`: the owner at an index belongs to the message at the same
  // index.
  std::vector<void*> message_owners;
  std::string standard_error;
  std::thread::id icon_thread;
  RecordingThreadRunner threads;
  FakePlatform host;
};

}  // namespace larkomir::fakes
