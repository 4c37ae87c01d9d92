/*
 * Checks how a page's request for a new window is decided: request_new_window puts the decision on
 * the loop, where the address is parsed, the hook is asked and its response is carried out on the
 * engine's request. The fixture queues a request with request(), then run_loop() lets the decision
 * happen. RecordingRequest writes what was done to it into Outcome, which the tests compare step
 * by step.
 */
#include "host/new_window.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace {

// Kept apart from the request, because the request is handed over by unique_ptr and can't be
// relied on to exist when the checks run.
struct Outcome {
  std::vector<std::string> steps;
  larkomir::host::WebView* new_window = nullptr;
};

class RecordingRequest final : public larkomir::host::NewWindowRequest {
 public:
  explicit RecordingRequest(Outcome& outcome) : outcome_(outcome) {}
  void set_handled(bool handled) override {
    outcome_.steps.push_back(handled ? "handled" : "not handled");
  }
  void set_new_window(larkomir::host::WebView& target) override {
    outcome_.steps.push_back("new window");
    outcome_.new_window = &target;
  }
  void complete() override { outcome_.steps.push_back("complete"); }

 private:
  Outcome& outcome_;
};

// Only its address matters: the test compares it with what the request was given, so the members
// do nothing.
class TargetWebView final : public larkomir::host::WebView {
 public:
  void reload() override {}
  void navigate(std::string_view) override {}
  void close() override {}
  void probe(std::function<void()>) override {}
};

class NewWindow : public testing::Test {
 protected:
  std::vector<std::string> calls;
  // Declared after `calls`, which it is constructed with; members are initialised in the order of
  // declaration.
  larkomir::fakes::FakeLoop loop{calls};
  Outcome outcome;
  std::vector<std::string> hook_saw;

  // The hook notes each address it is asked about, so an empty hook_saw proves that the decision
  // was made without it.
  larkomir::host::NewWindowHook answering(larkomir::host::NewWindowResponse response) {
    return [this, response](url::Url address, larkomir::host::WindowFeatures) {
      hook_saw.emplace_back(address.href());
      return response;
    };
  }
  void request(larkomir::host::NewWindowHook hook, std::string address,
               larkomir::host::WindowFeatures features = {}) {
    larkomir::host::request_new_window(loop, std::move(hook), std::move(address),
                                       std::move(features),
                                       std::make_unique<RecordingRequest>(outcome));
  }
  // The loop's exit code says nothing about the request, so it is dropped.
  void run_loop() { static_cast<void>(loop.run()); }
};

using Steps = std::vector<std::string>;

TEST_F(NewWindow, DecisionWaitsForTheLoop) {
  request(answering(larkomir::host::NewWindowDeny{}), "https://example.com/");
  // Neither the hook nor the engine's request may be touched inside the call itself; both wait for
  // the loop to run.
  EXPECT_TRUE(outcome.steps.empty());
  EXPECT_TRUE(hook_saw.empty());
  run_loop();
  EXPECT_EQ(hook_saw, Steps{"https://example.com/"});
}

TEST_F(NewWindow, DenyIsHandledWithoutNewWebViewAndCompleted) {
  request(answering(larkomir::host::NewWindowDeny{}), "https://example.com/");
  run_loop();
  EXPECT_EQ(outcome.steps, (Steps{"handled", "complete"}));
}

TEST_F(NewWindow, EmptyAddressIsTakenAsAboutBlank) {
  request(answering(larkomir::host::NewWindowDeny{}), "");
  run_loop();
  EXPECT_EQ(hook_saw, Steps{"about:blank"});
}

// The hook would allow the window, so "handled" with no new window can only come from the address.
TEST_F(NewWindow, AddressThatDoesNotParseIsDeniedWithoutAskingTheHook) {
  request(answering(larkomir::host::NewWindowAllow{}), "https://exa mple.com/");
  run_loop();
  EXPECT_TRUE(hook_saw.empty());
  EXPECT_EQ(outcome.steps, (Steps{"handled", "complete"}));
}

TEST_F(NewWindow, AllowLeavesTheRequestToTheEngine) {
  request(answering(larkomir::host::NewWindowAllow{}), "https://example.com/");
  run_loop();
  EXPECT_EQ(outcome.steps, (Steps{"not handled", "complete"}));
}

TEST_F(NewWindow, CreateHandsTheTargetOver) {
  auto target = std::make_shared<TargetWebView>();
  request(answering(larkomir::host::NewWindowCreate{target}), "https://example.com/");
  run_loop();
  // The target has to be set before complete(), which ends the request.
  EXPECT_EQ(outcome.steps, (Steps{"handled", "new window", "complete"}));
  EXPECT_EQ(outcome.new_window, target.get());
}

TEST_F(NewWindow, CreateWithoutTargetIsDenied) {
  request(answering(larkomir::host::NewWindowCreate{nullptr}), "https://example.com/");
  run_loop();
  EXPECT_EQ(outcome.steps, (Steps{"handled", "complete"}));
}

// The test's own reference is moved into the features, so the weak pointer shows whether anything
// in the request still holds the opener: alive while the decision is queued, gone once it has been
// made.
TEST_F(NewWindow, OpenerReferencesAreReleasedOnceDecided) {
  auto opener = std::make_shared<int>(7);
  std::weak_ptr<int> watch = opener;
  request(answering(larkomir::host::NewWindowDeny{}), "https://example.com/",
          {.position = {}, .size = {}, .opener = std::move(opener)});
  EXPECT_FALSE(watch.expired());
  run_loop();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
