// The web view layer's event handlers under Wine, in process: fake engine objects raise the events,
// the host core's own sink (with the program's navigation predicate and new-window hook) decides,
// and the test reads what the handlers wrote back to the engine.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/identity.h"
#include "fake_engine.h"
#include "host/bridge.h"
#include "host/drag_drop.h"
#include "host/permissions.h"
#include "navigation_policy.h"
#include "process_events.h"
#include "recording_sink.h"
#include "test_report.h"
#include "web_view_event_decisions.h"  // the host core's sink
#include "web_view_event_subscriptions.h"
#include "win32_support/wide_text.h"

namespace {

using larkomir::webview2::engine::test::DownloadArgs;
using larkomir::webview2::engine::test::EngineEvent;
using larkomir::webview2::engine::test::make;
using larkomir::webview2::engine::test::NavigationArgs;
using larkomir::webview2::engine::test::NewWindowArgs;
using larkomir::webview2::engine::test::references;
using larkomir::webview2::engine::test::WebMessageArgs;
using Microsoft::WRL::ComPtr;
using Call = larkomir::host::EngineCall;
using FakeWebView = larkomir::webview2::engine::test::WebView;

// A failed condition is reported and the test carries on, so code that would index or call through
// a bad result needs its own guard after the check, as bridge() and accelerator_keys() have. Many
// names passed here are worded as the thing that went wrong, so a report reads as a finding.
void check(bool condition, const std::string& name, const char* what) {
  if (!condition) larkomir::test_report::fail(name + ": " + what);
}

// Holds posted work until the test asks for it. That gap lets a test look at the state right after
// the handler returns and again after the loop has run, and so tell a decision made inside the
// event from one made later.
class TestLoop final : public larkomir::host::EventLoop {
 public:
  void post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  int run() override { return 0; }
  void quit(int) override {}
  // The delay is dropped: delayed and immediate tasks share one list and run in the order they
  // were posted, with no waiting in the test.
  void post_after(std::chrono::milliseconds, std::function<void()> task) override {
    tasks.push_back(std::move(task));
  }
  // Runs one batch. The list is moved out first because a task may post another, and growing the
  // vector being iterated would invalidate the loop; such a task waits for the next call.
  void run_posted() {
    auto now = std::move(tasks);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly
    // before tasks can add to it.
    tasks.clear();
    for (auto& task : now) task();
  }
  // Public so that new_windows() can throw the pending tasks away, which stands for a window that
  // went before its decision ran.
  std::vector<std::function<void()>> tasks;
};

// The main web view as the program builds it, its events subscribed on a fake web view.
struct Fixture {
  // With offers_downloads false the fake web view lacks ICoreWebView2_4. An empty hook means the
  // program's own deny_new_window answers, and a given one replaces the answer but is still
  // counted and recorded.
  explicit Fixture(bool offers_downloads = true, larkomir::host::NewWindowHook hook = {})
      : web_view(make<FakeWebView>(offers_downloads)) {
    spec.label = "main";
    spec.navigation_predicate = &larkomir::allow_service_origin_only;
    // Captures this, so a Fixture has to stay where it was built. The address and features are
    // recorded before they are moved into the real hook, since afterwards they may be empty.
    spec.new_window_hook = [this, hook](url::Url address, larkomir::host::WindowFeatures features) {
      ++hook_calls;
      hook_address = address.href();
      hook_features = features;
      return hook ? hook(std::move(address), std::move(features))
                  : larkomir::deny_new_window(std::move(address), std::move(features));
    };
    // Built after spec is filled in, with no navigation rules, so the predicate set above is what
    // the navigation rows exercise.
    sink = std::make_unique<larkomir::host::WebViewEventDecisions>(
        loop, permissions, std::span<const larkomir::host::NavigationRule>{}, "main", spec,
        listeners);
    // The outcome is stored, not checked, so each test can report it under its own name. No
    // controller or environment is given here; tests that need them make their own subscriptions.
    subscribed = events.subscribe({.web_view = web_view}, *sink).has_value();
  }

  // Member order matters: destruction runs backwards, so the subscriptions go first, then the web
  // view, then the sink, and the loop, permissions, listeners and spec the sink was built with go
  // after it. Tasks still queued are destroyed without running.
  TestLoop loop;
  // Left as constructed, with nothing granted by the test; the bridge rows expect the ACL refusal
  // for host operations on that basis.
  larkomir::host::PermissionTable permissions;
  larkomir::host::DragDropListeners listeners;
  larkomir::host::WebViewSpec spec;
  int hook_calls = 0;
  std::string hook_address;
  // Empty until the hook is asked. The copy includes the opener, so it can keep engine objects
  // referenced until it is reset.
  std::optional<larkomir::host::WindowFeatures> hook_features;
  std::unique_ptr<larkomir::host::WebViewEventDecisions> sink;
  ComPtr<FakeWebView> web_view;
  larkomir::webview2::engine::WebViewEventSubscriptions events;
  bool subscribed = false;
};

// The verdicts table shared with the predicate's native test and the end-to-end tests, for the
// configured service host: the address as the engine hands it over (UTF-16) and whether the
// handler must cancel it.
struct VerdictRow {
  std::string name;
  // No value stands for an address the handler fails to read, which is different from an empty
  // one.
  std::optional<std::wstring> uri;
  bool cancelled;
};

// Reads tab-separated rows of name, address and verdict, skipping blank lines, lines starting with
// # and the first line left after those, the header. For a line "a", tab, "b", tab, "refuse",
// first is 1 and second is 3, so the address is the one character at 2 and the verdict starts at
// 4.
std::vector<VerdictRow> verdicts() {
  std::ifstream table{LARKOMIR_NAVIGATION_VERDICTS_TABLE};
  // An unopened table is reported here with its path; the function then returns no rows, which
  // navigation() reports as well.
  check(table.good(), "navigation verdicts table", LARKOMIR_NAVIGATION_VERDICTS_TABLE);
  std::string upper_host{larkomir::config::service_host};
  // The cast to unsigned char is required: std::toupper is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (auto& c : upper_host) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<VerdictRow> rows;
  bool header_seen = false;
  for (std::string line; std::getline(table, line);) {
    // Without this a carriage return would stay on the verdict, and "refuse" followed by it would
    // not equal "refuse", turning a refusal into an allowed row.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    // The exchange returns false once, for the header, and sets the flag in the same step, so
    // later lines pass through.
    if (!std::exchange(header_seen, true)) continue;
    const auto first = line.find('\t');
    const auto second = line.find('\t', first + 1);
    std::string address = line.substr(first + 1, second - first - 1);
    // Both spellings of the host are filled in, so the table can hold rows that differ from the
    // configured host in letter case alone.
    for (const auto& [placeholder, value] :
         {std::pair<std::string, std::string>{"{host}",
                                              std::string{larkomir::config::service_host}},
          {"{HOST}", upper_host}}) {
      // The search resumes after the inserted value, not at its start, so text that was just put
      // in is not scanned again and the loop ends even if a value contained its own placeholder.
      for (auto at = address.find(placeholder); at != std::string::npos;
           at = address.find(placeholder, at + value.size())) {
        address.replace(at, placeholder.size(), value);
      }
    }
    // Everything after the second tab is compared whole, so any verdict other than exactly
    // "refuse" expects the navigation to go ahead.
    rows.push_back({line.substr(0, first), larkomir::win32_support::to_wide(address),
                    line.substr(second + 1) == "refuse"});
  }
  return rows;
}

// Feeds each address to the real navigation_starting handler and compares the full list of
// put_Cancel calls with the verdict.
void navigation() {
  auto rows = verdicts();
  // Guards against passing on a table that is missing or cut short, where the loop below would
  // have little or nothing to check.
  check(rows.size() > 20, "navigation verdicts table", "too few rows");
  // Added in code because a text table cannot express an address that fails to be read; it must be
  // cancelled.
  rows.push_back({"unreadable address allowed", std::nullopt, true});
  Fixture fixture;
  check(fixture.subscribed, "navigation", "subscription failed");
  for (const auto& row : rows) {
    // The fixture is shared by all rows, but the arguments are new for each, so their record of
    // cancels starts empty.
    const auto args = make<NavigationArgs>(row.uri);
    const HRESULT result = fixture.web_view->handler<Call::navigation_starting>()->Invoke(
        fixture.web_view.Get(), args.Get());
    check(SUCCEEDED(result), row.name.c_str(), "handler failed");
    // Compares calls, not just the final state: a refusal is exactly one put_Cancel(TRUE), and an
    // allowed navigation makes no call, so even put_Cancel(FALSE) would fail.
    const std::vector<BOOL> expected =
        row.cancelled ? std::vector<BOOL>{TRUE} : std::vector<BOOL>{};
    check(args->cancels == expected, row.name.c_str(), "put_Cancel not as decided");
  }
}

// Follows a request through its two stages: the handler returns with the event still undecided,
// then the posted task asks the hook, writes put_Handled and completes the deferral. Each row
// gives what must have been written by the end.
void new_windows() {
  struct Row {
    const char* name;
    std::optional<std::wstring> uri;
    larkomir::host::NewWindowHook hook;  // empty: the program's own
    bool window_gone;                    // the posted decision never runs
    int hook_calls;
    std::vector<BOOL> handled;
    int completions;
  };
  // An allowing hook must lead to put_Handled(FALSE) and no web view handed over, which leaves the
  // engine to open its own pop-up.
  const larkomir::host::NewWindowHook allow = [](url::Url, larkomir::host::WindowFeatures) {
    return larkomir::host::NewWindowResponse{larkomir::host::NewWindowAllow{}};
  };
  // A row can expect a refusal with no hook call: an address the parser rejects is still handled
  // and its deferral completed, though the hook has no parsed address to be asked about.
  const std::vector<Row> rows = {
      {"window opened for an address", L"https://evil.example/popup", {}, false, 1, {TRUE}, 1},
      {"window opened for no address", L"", {}, false, 1, {TRUE}, 1},
      {"hook asked about an address the parser rejects",
       L"https://exa mple.com/",
       {},
       false,
       0,
       {TRUE},
       1},
      {"allow answer not carried out as the engine's pop-up",
       L"https://app.larkomir.ru/x",
       allow,
       false,
       1,
       {FALSE},
       1},
      {"request left pending or unhandled when the window went first",
       L"https://app.larkomir.ru/x",
       {},
       true,
       0,
       {TRUE},
       1},
      {"unreadable address not refused", std::nullopt, {}, false, 0, {TRUE}, 0},
  };
  for (const auto& row : rows) {
    Fixture fixture(true, row.hook);
    const auto args = make<NewWindowArgs>(row.uri);
    // Reference counts before the event are the baseline; the same three are read again at the
    // end, so a reference kept by the handler, the posted task or the decision shows up as a
    // difference.
    const ULONG held[] = {references(args.Get()), references(args->deferral.Get()),
                          references(args->features.Get())};
    const HRESULT result = fixture.web_view->handler<Call::new_window_requested>()->Invoke(
        fixture.web_view.Get(), args.Get());
    check(SUCCEEDED(result), row.name, "handler failed");
    // The unreadable address is left out because its refusal need not wait for the loop: that row
    // expects put_Handled(TRUE) with no deferral completed.
    if (row.uri) {
      check(args->deferral->completions == 0 && args->handled.empty(), row.name,
            "decided inside the event instead of on the loop");
    }
    if (row.window_gone) {
      // Destroys the posted task without running it. The row still expects put_Handled(TRUE) and
      // one completion, so dropping the task must itself refuse the request and release the engine
      // from waiting.
      fixture.loop.tasks.clear();
    } else {
      fixture.loop.run_posted();
    }
    check(fixture.hook_calls == row.hook_calls, row.name, "hook asked a wrong number of times");
    check(args->handled == row.handled, row.name, "put_Handled not as decided");
    check(args->new_windows == 0, row.name, "a new web view was handed over");
    check(args->deferral->completions == row.completions, row.name, "deferral not completed once");
    // The fixture's copy of the features, with its opener, is the test's own; it is dropped before
    // counting so that it cannot look like a leak.
    fixture.hook_features.reset();
    check(references(args.Get()) == held[0] && references(args->deferral.Get()) == held[1] &&
              references(args->features.Get()) == held[2],
          row.name, "a reference to the arguments, deferral or features leaked");
  }

  // A separate run for what the hook is given, since the rows above look at counts and written
  // results. An empty address has to arrive as a blank page's address, not as a parse failure.
  Fixture fixture;
  const auto args = make<NewWindowArgs>(L"");
  fixture.web_view->handler<Call::new_window_requested>()->Invoke(fixture.web_view.Get(),
                                                                  args.Get());
  fixture.loop.run_posted();
  check(fixture.hook_address == "about:blank", "empty address not taken as about:blank",
        "the hook saw another address");
  // The optional is tested first, so a hook that was not asked gives a failed check instead of a
  // read from an empty optional.
  const bool features_read =
      fixture.hook_features &&
      fixture.hook_features->position == larkomir::host::PhysicalPoint{10, 20} &&
      fixture.hook_features->size == larkomir::host::PhysicalSize{400, 300} &&
      fixture.hook_features->opener != nullptr;
  check(features_read, "window features lost", "position, size or opener not handed over");
}

// Checks that an allowed download has its UI suppressed but keeps the engine's own path, then that
// a path chosen by the decision is written back, then that a runtime without the event still
// starts.
void downloads() {
  struct Row {
    const char* name;
    std::optional<std::wstring> proposed;  // none: get_ResultFilePath fails
  };
  // An unpaired surrogate has no valid UTF-8 form, so a path sent through UTF-8 and back would
  // come out changed. Leaving the engine's path untouched avoids that, and also covers a path that
  // could not be read.
  const std::vector<Row> rows = {
      {"download with a non-ASCII path", L"C:\\Users\\Пользователь\\Downloads\\отчёт (1).pdf"},
      {"download whose path holds an unpaired surrogate",
       std::wstring(L"C:\\D\\a") + L'\xD800' + L".pdf"},
      {"download whose path cannot be read", std::nullopt},
  };
  for (const auto& row : rows) {
    Fixture fixture;
    const auto args = make<DownloadArgs>(row.proposed);
    fixture.web_view->handler<Call::download_starting>()->Invoke(fixture.web_view.Get(),
                                                                 args.Get());
    check(args->result_paths.empty(), row.name, "the engine's path written back");
    check(args->handled == std::vector<BOOL>{TRUE}, row.name,
          "put_Handled(TRUE) missing: the engine's download UI shows");
    check(args->cancels.empty(), row.name, "allowed download cancelled");
  }

  // A path the decision names instead is written back; the decision sees the engine's path as read.
  const auto web_view = make<FakeWebView>();
  // The recording sink takes the place of the host's so the test can dictate the decision. It is
  // declared before the subscriptions and so outlives them.
  larkomir::webview2::engine::test::RecordingSink sink;
  sink.download_decision.result_file_path = "D:\\Загрузки\\x.pdf";
  larkomir::webview2::engine::WebViewEventSubscriptions events;
  check(events.subscribe({.web_view = web_view}, sink).has_value(), "download", "subscribe failed");
  const auto args = make<DownloadArgs>(L"C:\\D\\x.pdf");
  web_view->handler<Call::download_starting>()->Invoke(web_view.Get(), args.Get());
  check(sink.proposed_paths == std::vector<std::optional<std::string>>{"C:\\D\\x.pdf"},
        "proposed path not handed to the decision", "another path or none");
  check(args->result_paths == std::vector<std::wstring>{L"D:\\Загрузки\\x.pdf"},
        "path the decision named not written back", "put_ResultFilePath not the decided path");

  // A missing interface must count as success with no handler; an error here would stop the
  // program from starting on such a runtime.
  Fixture older(false);
  check(older.subscribed && !older.web_view->handler<Call::download_starting>(),
        "runtime without ICoreWebView2_4 not skipped quietly", "subscription failed or made");
}

// Sends messages through the handler and checks the posted JSON. The sender's origin does not
// change the expected refusals, and input without a usable id gets no answer, as there is nothing
// to match one to.
void bridge() {
  struct Row {
    const char* name;
    std::wstring source;
    std::optional<std::wstring> message;  // none: not a string
    std::optional<std::string> error;     // none: nothing posted back
    // Compared only in rows that expect an answer; the 0 in the others is filler.
    long long id;
  };
  const std::wstring service = L"https://app.larkomir.ru/";
  const std::wstring other = L"https://evil.example/";
  const std::vector<Row> rows = {
      {"host operation from the service carried out", service,
       LR"({"id":7,"module":"window","operation":"set_title","args":{"title":"x"}})",
       "Command set_title not allowed by ACL", 7},
      {"host operation from another origin carried out", other,
       LR"({"id":8,"module":"window","operation":"set_title"})",
       "Command set_title not allowed by ACL", 8},
      {"listening to host events allowed", service,
       LR"({"id":9,"module":"event","operation":"listen"})", "Command listen not allowed by ACL",
       9},
      {"application command from the service found", service, LR"({"id":10,"command":"greet"})",
       "Command greet not found", 10},
      {"application command from another origin found", other, LR"({"id":11,"command":"greet"})",
       "Command greet not found", 11},
      {"non-ASCII name mangled on the way in or out", service, LR"({"id":12,"command":"привет"})",
       "Command привет not found", 12},
      {"text that is not JSON answered or crashed", service, L"not json", std::nullopt, 0},
      {"message without an id answered", service, LR"({"command":"greet"})", std::nullopt, 0},
      {"message that is not a string answered", service, std::nullopt, std::nullopt, 0},
  };
  Fixture fixture;
  for (const auto& row : rows) {
    // One fixture serves every row, so the previous answer is removed before the count below can
    // mean anything.
    fixture.web_view->posted_json.clear();
    const auto args = make<WebMessageArgs>(row.source, row.message);
    const HRESULT result = fixture.web_view->handler<Call::web_message_received>()->Invoke(
        fixture.web_view.Get(), args.Get());
    check(SUCCEEDED(result), row.name, "handler failed");
    if (!row.error) {
      check(fixture.web_view->posted_json.empty(), row.name, "an answer was posted");
      continue;
    }
    check(fixture.web_view->posted_json.size() == 1, row.name, "not one answer posted");
    // The check above does not stop the row, and element 0 may not exist.
    if (fixture.web_view->posted_json.size() != 1) continue;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and fails the next check instead of ending the test.
    const auto answer = nlohmann::json::parse(
        larkomir::win32_support::to_utf8(fixture.web_view->posted_json[0]), nullptr, false);
    // The fallbacks are chosen to fail: a missing id reads as -1, a missing ok as true and a
    // missing error as empty, so an absent field cannot pass. The object test comes first because
    // value() throws on other types.
    check(answer.is_object() && answer.value("id", -1LL) == row.id &&
              answer.value("ok", true) == false && answer.value("error", "") == *row.error,
          row.name, "answer differs from the exact refusal");
  }
  check(fixture.web_view->posted_strings == 0, "answer posted as a string",
        "the page would receive the answer encoded twice");
}

// A message longer in UTF-16 than the bridge's byte limit never reaches the host core, so it is
// never converted; one at the limit does.
void bridge_limit_before_conversion() {
  // Counting UTF-16 units is enough to reject early, because each unit needs at least one byte in
  // UTF-8: more units than the limit always means more bytes than the limit.
  const auto web_view = make<FakeWebView>();
  larkomir::webview2::engine::test::RecordingSink sink;
  larkomir::webview2::engine::WebViewEventSubscriptions events;
  check(events.subscribe({.web_view = web_view}, sink).has_value(), "bridge limit",
        "subscribe failed");
  const std::size_t limit = larkomir::host::max_bridge_message_bytes;
  // The letter is one UTF-16 unit but two UTF-8 bytes. The message of exactly limit units is
  // therefore handed over as 2 * limit bytes, and that size shows below that it was the one that
  // arrived, not either of the longer ones.
  for (const std::size_t length : {limit + 1, limit * 16, limit}) {
    const auto args = make<WebMessageArgs>(L"https://app.larkomir.ru/", std::wstring(length, L'ж'));
    web_view->handler<Call::web_message_received>()->Invoke(web_view.Get(), args.Get());
  }
  check(sink.web_messages.size() == 1 && sink.web_messages[0].size() == 2 * limit,
        "oversized message converted and handed over",
        "not only the one at the limit reached the sink");
}

// Certificate errors and launches of other schemes: refused by the web view layer itself, on
// runtimes that have the events; older ones are skipped without failing the start.
void certificate_errors_and_external_launches() {
  Fixture fixture;
  check(fixture.web_view->handler<Call::server_certificate_error_detected>() &&
            fixture.web_view->handler<Call::launching_external_uri_scheme>(),
        "certificate error or external launch", "not subscribed on a runtime that has it");
  // Repeats the test from the check above, which reports but does not return, so a missing handler
  // is not called through.
  if (fixture.web_view->handler<Call::server_certificate_error_detected>()) {
    const auto args = make<larkomir::webview2::engine::test::CertificateErrorArgs>();
    const HRESULT result =
        fixture.web_view->handler<Call::server_certificate_error_detected>()->Invoke(
            fixture.web_view.Get(), args.Get());
    // ALWAYS_ALLOW is 0: a zero-initialised action would let the page through.
    check(SUCCEEDED(result) && args->actions ==
                                   std::vector<COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION>{
                                       COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL},
          "bad certificate accepted or left to the default page", "put_Action not CANCEL once");
  }
  if (fixture.web_view->handler<Call::launching_external_uri_scheme>()) {
    const auto args = make<larkomir::webview2::engine::test::ExternalLaunchArgs>();
    const HRESULT result = fixture.web_view->handler<Call::launching_external_uri_scheme>()->Invoke(
        fixture.web_view.Get(), args.Get());
    check(SUCCEEDED(result) && args->cancels == std::vector<BOOL>{TRUE},
          "external launch left to the engine's prompt", "put_Cancel(TRUE) not called once");
  }

  struct Older {
    // The highest numbered interface the fake offers. At 13 neither event exists, at 14
    // certificate errors appear, and at 17 external launches are still absent.
    int newest;
    bool certificate_errors;
    bool external_launches;
  };
  for (const Older older :
       {Older{13, false, false}, Older{14, true, false}, Older{17, true, false}}) {
    const auto web_view = make<FakeWebView>(true, older.newest);
    larkomir::webview2::engine::test::RecordingSink sink;
    larkomir::webview2::engine::WebViewEventSubscriptions events;
    const std::string name = "runtime up to ICoreWebView2_" + std::to_string(older.newest);
    check(events.subscribe({.web_view = web_view}, sink).has_value(), name, "start failed");
    // Compared in both directions, so a handler missing where the interface exists fails just like
    // one present where it does not.
    check((web_view->handler<Call::server_certificate_error_detected>() != nullptr) ==
                  older.certificate_errors &&
              (web_view->handler<Call::launching_external_uri_scheme>() != nullptr) ==
                  older.external_launches,
          name, "an event subscribed that the runtime lacks, or one it has skipped");
  }
}

// AcceleratorKeyPressed on the controller: Alt+Space marked handled at once, the window menu opened
// from the loop afterwards; any other key, or one that cannot be read, left to the engine.
void accelerator_keys() {
  Fixture fixture;
  const auto controller = make<larkomir::webview2::engine::test::Controller>();
  // A second set of subscriptions that adds the controller but shares the fixture's sink, so what
  // the sink posts lands in the fixture's loop.
  larkomir::webview2::engine::WebViewEventSubscriptions events;
  check(events.subscribe({.web_view = fixture.web_view, .controller = controller}, *fixture.sink)
            .has_value(),
        "accelerator keys", "start failed");
  int menus = 0;
  fixture.sink->open_window_menu_with([&menus] { ++menus; });
  const auto handler = controller->handler<Call::accelerator_key_pressed>();
  check(handler != nullptr, "accelerator keys", "not subscribed on the controller");
  // The rows below call through this handler, so the test ends here when there is none.
  if (!handler) return;
  struct Key {
    const char* name;
    COREWEBVIEW2_KEY_EVENT_KIND kind;
    UINT virtual_key;
    bool alt;
    bool unreadable;
    std::vector<BOOL> handled_puts;
    int menus;
  };
  // The last row is the same key press as the first with its state unreadable; it must be left to
  // the engine, with no put_Handled call and no menu.
  for (const Key& key : {
           Key{"Alt+Space",
               COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN,
               VK_SPACE,
               true,
               false,
               {TRUE},
               1},
           Key{"F5", COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, VK_F5, false, false, {}, 0},
           Key{"Alt+Space, its state unreadable",
               COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN,
               VK_SPACE,
               true,
               true,
               {},
               0},
       }) {
    menus = 0;
    const auto args = make<larkomir::webview2::engine::test::AcceleratorKeyArgs>(
        key.kind, key.virtual_key, key.alt, key.unreadable);
    const HRESULT result = handler->Invoke(controller.Get(), args.Get());
    check(SUCCEEDED(result) && args->handled_puts == key.handled_puts, key.name,
          "put_Handled not as the key asks");
    // Checked before the loop runs: opening the menu within the handler would give the same final
    // count, so only this order tells the two apart.
    check(menus == 0, key.name, "the menu opened inside the engine's handler");
    fixture.loop.run_posted();
    check(menus == key.menus, key.name, "the window menu not opened once from the loop");
  }
}

// A web view, its controller and its environment, each with every interface.
struct Engine {
  ComPtr<FakeWebView> web_view = make<FakeWebView>();
  ComPtr<larkomir::webview2::engine::test::Controller> controller =
      make<larkomir::webview2::engine::test::Controller>();
  ComPtr<larkomir::webview2::engine::test::Environment> environment =
      make<larkomir::webview2::engine::test::Environment>();
};

void close_request_and_unsubscribe() {
  Fixture fixture;
  // The arguments are null, so the handler has to return success without reading them.
  const HRESULT result = fixture.web_view->handler<Call::window_close_requested>()->Invoke(
      fixture.web_view.Get(), nullptr);
  check(SUCCEEDED(result) && fixture.web_view->posted_json.empty(), "close request acted upon",
        "handler failed or answered");
  const auto& view = *fixture.web_view.Get();
  // Makes the zero after unsubscribe() meaningful: with nothing subscribed at the start it would
  // prove nothing.
  check(view.live_registrations() > 0, "handlers subscribed", "none");
  fixture.events.unsubscribe();
  check(view.live_registrations() == 0, "handler left subscribed after the web view went",
        "a remove_ call missing");
  // The events table expands to one true or false per row, forming the list this loop walks.
  // Events carried by the controller or environment are looked up on the web view too, where no
  // handler is the expected result.
  for (const bool left : {
#define LARKOMIR_ENGINE_EVENT(row_call, row_handled_by, row_interface, row_add, row_remove, \
                              row_failure)                                                  \
  view.handler<Call::row_call>() != nullptr,
#include "host/engine_events.def"
#undef LARKOMIR_ENGINE_EVENT
       }) {
    check(!left, "handler left subscribed after the web view went", "a remove_ call missing");
  }
}

// The fake object that carries the row's event.
template <Call call>
bool subscribed_on_its_object(const Engine& engine) {
  using Interface = typename EngineEvent<call>::Interface;
  // Chosen at compile time from the interface named in the events table. Numbered interfaces
  // derive from the base one, so the base test covers them all; whatever is neither a web view nor
  // a controller falls to the environment.
  if constexpr (std::is_base_of_v<ICoreWebView2, Interface>) {
    return engine.web_view->handler<call>() != nullptr;
  } else if constexpr (std::is_base_of_v<ICoreWebView2Controller, Interface>) {
    return engine.controller->handler<call>() != nullptr;
  } else {
    return engine.environment->handler<call>() != nullptr;
  }
}

// Every row of the events table, on a runtime that offers every interface: a handler subscribed on
// the object that carries the event; closing the web view removes all but the environment's, and
// the web view's end removes those too.
void every_event_subscribed_and_removed() {
  const Engine engine;
  larkomir::webview2::engine::test::RecordingSink sink;
  larkomir::webview2::engine::WebViewEventSubscriptions events;
  larkomir::webview2::engine::ProcessEvents process_events;
  const larkomir::webview2::engine::EventSources sources{engine.web_view, engine.controller,
                                                         engine.environment};
  // The order is needed: the process events take allowed_navigation() from the first set of
  // subscriptions, and && keeps them from being subscribed if that set failed.
  check(events.subscribe(sources, sink).has_value() &&
            process_events.subscribe(sources, sink, events.allowed_navigation()).has_value(),
        "every event", "subscription failed");
#define LARKOMIR_ENGINE_EVENT(row_call, row_handled_by, row_interface, row_add, row_remove, \
                              row_failure)                                                  \
  check(subscribed_on_its_object<Call::row_call>(engine), #row_call,                        \
        "no handler subscribed for the event, or not on the object that carries it");
#include "host/engine_events.def"
#undef LARKOMIR_ENGINE_EVENT

  // As the web view's close() does it.
  events.unsubscribe();
  // Removes the process handlers tied to the web view but keeps the environment's, which the next
  // expansion verifies by comparing each row's presence with environment_event.
  process_events.unsubscribe_web_view();
#define LARKOMIR_ENGINE_EVENT(row_call, row_handled_by, row_interface, row_add, row_remove, \
                              row_failure)                                                  \
  check(subscribed_on_its_object<Call::row_call>(engine) ==                                 \
            larkomir::webview2::engine::environment_event<Call::row_call>,                  \
        #row_call, "a web view's handler kept after close, or the environment's removed");
#include "host/engine_events.def"
#undef LARKOMIR_ENGINE_EVENT

  // The final step drops what the close left on the environment, after which all three objects
  // must have no registrations.
  process_events.reset();
  check(engine.web_view->live_registrations() == 0 &&
            engine.controller->live_registrations() == 0 &&
            engine.environment->live_registrations() == 0,
        "handler left subscribed after the web view went", "a remove_ call missing");
}

}  // namespace

// The tests build their own fakes and share only the failure report, so their order is free. All
// of them run even after a failure, and print() turns the collected result into the exit code.
int main() {
  navigation();
  new_windows();
  downloads();
  bridge();
  bridge_limit_before_conversion();
  certificate_errors_and_external_launches();
  accelerator_keys();
  close_request_and_unsubscribe();
  every_event_subscribed_and_removed();
  return larkomir::test_report::print();
}
