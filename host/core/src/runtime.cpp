#include "runtime.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "host/certificate_error.h"
#include "host/engine_creation_retry.h"
#include "host/inside_folder.h"
#include "host/logging.h"
#include "web_view_event_decisions.h"

namespace larkomir::host {

struct Runtime::Window {
  WindowId id = 0;
  std::string label;
  DragDropListeners drag_drop_listeners;
  std::unique_ptr<WebViewEventDecisions> events;
  std::unique_ptr<NativeWindow> native;
  std::unique_ptr<WebView> webview;
  WebViewSpec spec;  // as built: a recreated web view gets the same
  std::unique_ptr<EngineRecovery> recovery;
  HungPage hung_page;
  // The creations of its web view and their retries, at the start or after a browser failure.
  // One is in flight while create_web_view runs: the engine pumps messages meanwhile, so the user
  // can close the window, or Windows destroy it, before it returns.
  CreationRetry creation;
  bool folder_wait_shown = false;  // the window says that the data folder is waited for
  std::string data_folder;         // as the failure report names it
  // Closed after its browser process failed; kept, with its BrowserProcessExited subscription,
  // until the new one is created.
  std::unique_ptr<WebView> closed_webview;
  bool closed_while_creating = false;

  // The web view goes before the window that holds it, and its event sink after both.
  void release() noexcept {
    webview.reset();
    closed_webview.reset();
    native.reset();
    events.reset();
  }
};

Runtime::Runtime(Config config, Platform platform, std::unique_ptr<EventLoop> loop,
                 EngineRuntime engine_runtime, EngineFailureReport engine_failure_report)
    : config_(std::move(config)),
      platform_(platform),
      loop_(std::move(loop)),
      engine_runtime_(std::move(engine_runtime)),
      engine_failure_report_(std::move(engine_failure_report)) {}

Runtime::~Runtime() {
  release_windows();
}

void Runtime::release_windows() noexcept {
  for (auto& window : windows_) window->release();
  windows_.clear();
  for (auto& window : retired_) window->release();
  retired_.clear();
}

int Runtime::run(StartupHook hook) {
  loop_->post([this, hook = std::move(hook)] { run_startup(hook); });
  return loop_->run();
}

void Runtime::run_startup(const StartupHook& hook) {
  App app(*this);
  std::expected<void, Error> result;
  for (const auto& configured : config_.host.startup_windows) {
    auto address = url::parse(configured.external_url);
    if (!address) {
      result = std::unexpected(Error(ErrorKind::url, std::string(url::describe(address.error()))));
      break;
    }
    auto builder = WebViewWindowBuilder(app, configured.label, ExternalUrl{std::move(*address)})
                       .title(configured.title)
                       .inner_size(configured.inner_size.width, configured.inner_size.height);
    if (configured.center) builder = std::move(builder).center();
    if (auto built = std::move(builder).build(); !built) {
      result = std::unexpected(built.error());
      break;
    }
  }
  if (result && hook) result = hook(app);
  // The user closed the window while its web view was being created: the loop already ends with
  // 0, and the failure that closing caused is no failed start.
  if (!result && exit_requested_) return;
  if (!result) {
    // Nobody is left to hand the error to: the entry point gave its control to the host. A host
    // without its windows has no purpose, so the process ends, with a failure code; a window the
    // user saw does not vanish without a word.
    log::error("host", {"the start-up hook failed: ", result.error().describe()});
    if (web_view_creation_failure_ && engine_failure_report_) {
      // Its window is gone by now: the report has no owner.
      engine_failure_report_(*web_view_creation_failure_, nullptr);
    }
    platform_.windows.exit_process(startup_hook_failure_exit_code);
  }
}

std::expected<WebViewWindow, Error> Runtime::create_window(WindowSpec window, WebViewSpec webview) {
  const auto same_label = [&](const auto& existing) { return existing->label == window.label; };
  if (std::any_of(windows_.begin(), windows_.end(), same_label)) {
    return std::unexpected(
        Error(ErrorKind::window, "a window labelled \"" + window.label + "\" already exists"));
  }
  if (!window.icon) window.icon = config_.default_window_icon;

  std::optional<CenteredPlacement> placement;
  if (window.center) {
    const auto monitor = platform_.windows.primary_monitor();
    placement = center_on_work_area({.inner_size = window.inner_size,
                                     .min_inner_size = window.min_inner_size,
                                     .max_inner_size = window.max_inner_size,
                                     .scale_factor = monitor.scale_factor,
                                     .frame = platform_.windows.overlapped_window_frame(),
                                     .work_area = monitor.work_area});
  }

  auto created = std::make_unique<Window>();
  created->id = next_id_++;
  created->label = window.label;
  created->spec = webview;
  auto native = platform_.windows.create_window(created->id, window, placement, *this);
  if (!native) return std::unexpected(native.error());
  created->native = std::move(*native);

  // Registered before its web view exists, so that a close during the creation finds it.
  Window& registered = *created;
  const WindowId id = registered.id;
  windows_.push_back(std::move(created));
  (void)registered.creation.begin();  // the window's first: nothing else is in flight
  auto web_view = create_web_view(registered, webview);
  if (registered.closed_while_creating) {
    // Honoured now that the engine has given the creation up (or finished it regardless).
    auto closed = take(registered.id);
    if (web_view) closed->webview = std::move(*web_view);
    closed->webview.reset();
    retire(std::move(closed));
    exit_when_no_window_is_left();
    return std::unexpected(Error(ErrorKind::window, "the window \"" + window.label +
                                                        "\" was closed while its web view was "
                                                        "being created"));
  }
  if (!web_view) {
    // The engine was asked (its events exist): the previous instance's engine may still hold the
    // data folder, or the engine failed once. Created again later, the window showing its
    // background meanwhile. A data folder that cannot be made is not tried again, nor a runtime
    // that is missing.
    if (registered.recovery) {
      auto ended = retry_creation_later(registered, web_view.error());
      if (!ended) return WebViewWindow(window.label);
      if (ended->end != CreationEnd::failed) {
        // A cause the program knows: its own message, owned by the window, in place of the
        // report, then the failed start's exit. It returns only while another question is open,
        // which goes first; the message and the exit follow once it has.
        end_failed_start(id, *ended->failure, ended->end);
        return std::unexpected(*ended->failure);
      }
      web_view_creation_failure_ = std::move(ended->failure);
    } else {
      registered.creation.abandoned();
      if (engine_runtime_.found) web_view_creation_failure_ = web_view.error();
    }
    // Taken off the list first, so that its WM_DESTROY report finds nothing to do.
    take(id)->release();
    return std::unexpected(web_view.error());
  }
  registered.creation.succeeded();
  registered.webview = std::move(*web_view);
  return WebViewWindow(window.label);
}

std::optional<CreationVerdict> Runtime::retry_creation_later(Window& window, const Error& error) {
  log::warn("host", {"creating the web view failed: ", error.describe()});
  auto verdict = window.creation.failed(error, loop_->now(), process_facts(), window.data_folder);
  show_folder_wait(window);
  if (verdict.step != CreationStep::retry) {
    log::error("host", {verdict.failure->describe()});
    return verdict;
  }
  loop_->post_after(verdict.pause, [this, id = window.id, retry = verdict.retry] {
    if (Window* again = find(id)) recreate_web_view(*again, retry);
  });
  return std::nullopt;
}

ProcessFacts Runtime::process_facts() {
  const auto executable = platform_.windows.current_executable();
  const auto program_files_x86 = platform_.windows.program_files_x86();
  return {.local_system = platform_.windows.running_as_local_system(),
          .under_program_files_x86 = executable && program_files_x86 &&
                                     inside_folder(executable->utf8(), program_files_x86->utf8())};
}

void Runtime::show_folder_wait(Window& window) {
  const bool waiting = window.creation.waiting_for_folder();
  if (waiting == window.folder_wait_shown) return;
  window.folder_wait_shown = waiting;
  window.native->show_status_line(waiting ? folder_wait_line : std::string_view{});
}

void Runtime::tell_creation_end(Window& window, CreationEnd end) {
  show_folder_wait(window);
  (void)ask(window, creation_end_message(end, config_.identity.product_name, window.data_folder,
                                         window.creation.limit()));
}

std::expected<std::unique_ptr<WebView>, Error> Runtime::create_web_view(Window& window,
                                                                        const WebViewSpec& spec) {
  if (!engine_runtime_.found) {
    platform_.engine.show_missing_runtime_notice(window.native->native_handle());
    return std::unexpected(Error(ErrorKind::webview, "the WebView2 Runtime is not installed"));
  }
  auto& windows = platform_.windows;
  auto data_folder = prepare_web_data_folder(windows.local_app_data(), config_.identity.identifier,
                                             windows.file_system());
  if (!data_folder) return std::unexpected(data_folder.error());
  window.data_folder = *data_folder ? (*data_folder)->utf8() : std::string{"(the default)"};
  const LocaleNameFunction locale_name = [&windows](std::uint32_t lcid, std::uint32_t flags) {
    return windows.locale_name(lcid, flags);
  };
  auto values = engine_start_values(
      engine_runtime_.fixed_folder, std::move(*data_folder),
      ui_language_name(windows.user_default_ui_language(), locale_name), spec.zoom_hotkeys);
  if (!window.events) {
    window.events =
        std::make_unique<WebViewEventDecisions>(*loop_, config_.permissions, component_rules_,
                                                window.label, spec, window.drag_drop_listeners);
    window.recovery = std::make_unique<EngineRecovery>(spec.url);
    window.events->recover_with(*window.recovery,
                                [this, id = window.id](RecoveryStep step) { recover(id, step); });
    window.events->watch_hangs_with(
        window.hung_page, [this, id = window.id](HungPage::Step step) { on_hang(id, step); });
    window.events->explain_certificate_errors_with(
        [this, id = window.id](const std::string& uri, std::int32_t status) {
          explain_certificate_error(id, uri, status);
        });
    window.events->open_window_menu_with([this, id = window.id] {
      if (Window* shown = find(id); shown != nullptr && shown->native) {
        shown->native->open_window_menu();
      }
    });
  }
  window.recovery->creation_began();
  auto web_view = platform_.engine.create_web_view(*window.native, spec, values, *window.events);
  // What the new web view's own process events asked for while it was being created, carried out
  // on it once it is in place.
  if (const auto held = window.recovery->creation_ended(web_view.has_value());
      held != RecoveryStep::nothing) {
    loop_->post([this, id = window.id, held] { recover(id, held); });
  }
  return web_view;
}

std::unique_ptr<Runtime::Window> Runtime::take(WindowId id) {
  const auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [id](const auto& window) { return window->id == id; });
  if (found == windows_.end()) return nullptr;
  auto window = std::move(*found);
  windows_.erase(found);
  return window;
}

// A window reported destroyed is inside its own window procedure: its objects are released
// later, on the loop, not under its feet.
void Runtime::retire(std::unique_ptr<Window> window) {
  retired_.push_back(std::move(window));
  loop_->post([this] {
    for (auto& retired : retired_) retired->release();
    retired_.clear();
  });
}

Runtime::Window* Runtime::find(WindowId id) {
  const auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [id](const auto& window) { return window->id == id; });
  return found == windows_.end() ? nullptr : found->get();
}

void* Runtime::message_owner(WindowId id) {
  Window* window = find(id);
  return window != nullptr && window->native ? window->native->native_handle() : nullptr;
}

// The creation's caller still holds the window: it is marked, destroyed at once (the engine's
// nested wait ends when its window is gone), and released by create_window.
bool Runtime::closed_while_creating(WindowId id, bool destroy) {
  Window* window = find(id);
  if (window == nullptr || !window->creation.in_flight()) return false;
  const bool first = !window->closed_while_creating;
  window->closed_while_creating = true;
  if (destroy && first) window->native->destroy();
  return true;
}

void Runtime::close_requested(WindowId id) {
  if (closed_while_creating(id, true)) return;
  auto window = take(id);
  if (!window) return;
  // Its question goes first: the dialog's own loop then ends, and with it the task that asked.
  if (question_window_ == id) platform_.windows.dismiss_question();
  // Nothing may veto the close: no close handler is ever registered, and pages cannot listen.
  window->webview.reset();
  window->closed_webview.reset();
  window->native->destroy();
  retire(std::move(window));
  exit_when_no_window_is_left();
}

void Runtime::destroyed(WindowId id) {
  if (closed_while_creating(id, false)) return;
  auto window = take(id);
  if (!window) return;
  if (question_window_ == id) platform_.windows.dismiss_question();
  window->webview.reset();
  retire(std::move(window));
  exit_when_no_window_is_left();
}

void Runtime::exit_when_no_window_is_left() {
  if (!windows_.empty() || exit_requested_) return;
  // An exit request without a code; no handler can prevent it, so the loop stops with 0.
  exit_requested_ = true;
  loop_->quit(0);
}

void Runtime::session_ending() {
  // Windows ends the session: the loop is not left, the windows are not closed first.
  platform_.windows.exit_process(0);
}

void Runtime::recover(WindowId id, RecoveryStep step) {
  Window* window = find(id);
  // A step that reaches a window whose web view is being created was decided about the web view
  // that one replaces: moot (the recovery holds the new web view's own events meanwhile).
  if (window == nullptr || window->creation.in_flight()) return;
  auto& recovery = *window->recovery;
  switch (step) {
    case RecoveryStep::nothing:
    case RecoveryStep::warn:
      return;
    case RecoveryStep::reload:
      if (window->webview) window->webview->reload();
      recovery.step_done();
      return;
    case RecoveryStep::close:
      // The web view is closed for good; the window shows its background colour meanwhile.
      log::warn("host", {"the web view is closed and created again"});
      if (window->webview) {
        window->webview->close();
        window->closed_webview = std::move(window->webview);
      }
      loop_->post_after(
          std::chrono::duration_cast<std::chrono::milliseconds>(EngineRecovery::browser_exit_wait),
          [this, id, wait = recovery.current_wait()] {
            if (Window* waiting = find(id)) recover(id, waiting->recovery->wait_ended(wait));
          });
      return;
    case RecoveryStep::recreate:
      recreate_web_view(*window);
      return;
    case RecoveryStep::give_up: {
      const Error failure(ErrorKind::webview,
                          "the web engine's browser process failed three times within a minute");
      log::error("host", {failure.describe()});
      report_and_exit(id, failure);
      return;
    }
  }
}

// From the loop, not inside an engine event's handler: the engine's objects go before the process
// does (the window stays behind the report), then the report, or the program's own message for a
// cause it knows, then the failed start's exit.
void Runtime::report_and_exit(WindowId id, const Error& failure, CreationEnd end) {
  loop_->post([this, id, failure, end] { end_failed_start(id, failure, end); });
}

void Runtime::end_failed_start(WindowId id, const Error& failure, CreationEnd end) {
  if (ending_) return;  // the first end's message is up, and its exit follows
  if (question_window_) {
    // Our questions are modal, one at a time, and this runs inside the open one's own loop: that
    // question is moot now. It is closed, and once its dialog has gone, ask() carries the end out.
    if (!pending_end_) pending_end_ = PendingEnd{id, failure, end};
    platform_.windows.dismiss_question();
    return;
  }
  ending_ = true;
  Window* window = find(id);
  if (window != nullptr) {
    window->webview.reset();
    window->closed_webview.reset();
  }
  if (window != nullptr && end != CreationEnd::failed) {
    tell_creation_end(*window, end);
  } else if (engine_failure_report_) {
    engine_failure_report_(failure, message_owner(id));
  }
  platform_.windows.exit_process(startup_hook_failure_exit_code);
}

QuestionAnswer Runtime::ask(Window& window, const Question& question) {
  if (question_window_) return std::nullopt;
  question_window_ = window.id;
  // Modal: the loop's tasks and the engine's events run meanwhile, and may close the window.
  const QuestionAnswer answer = platform_.windows.ask(message_owner(window.id), question);
  question_window_.reset();
  // The program's end came while this question was open and closed it: the end goes first, and
  // whoever asked never hears the answer.
  if (auto end = std::exchange(pending_end_, std::nullopt)) {
    end_failed_start(end->window, end->failure, end->end);
  }
  return answer;
}

void Runtime::on_hang(WindowId id, HungPage::Step step) {
  Window* window = find(id);
  if (window == nullptr) return;
  switch (step) {
    case HungPage::Step::nothing:
    case HungPage::Step::warn:
      return;
    case HungPage::Step::dismiss:
      if (question_window_ == id) platform_.windows.dismiss_question();
      return;
    case HungPage::Step::reload:
      // A hung renderer may not come back by Reload: a fresh web view on the same page, by the
      // recovery's own path.
      if (window->webview && !window->creation.in_flight()) {
        recover(id, window->recovery->fresh_page_requested());
      }
      return;
    case HungPage::Step::ask: {
      if (!window->webview || window->creation.in_flight()) {
        (void)window->hung_page.answered(std::nullopt);
        return;
      }
      // The page's answer to a trivial script closes the question.
      window->webview->probe([this, id] {
        if (Window* probed = find(id)) on_hang(id, probed->hung_page.page_answered());
      });
      const QuestionAnswer answer = ask(*window, hung_page_question(config_.identity.product_name));
      if (Window* asked = find(id)) on_hang(id, asked->hung_page.answered(answer));
      return;
    }
  }
}

void Runtime::explain_certificate_error(WindowId id, const std::string& uri,
                                        std::int32_t web_error_status) {
  Window* window = find(id);
  if (window == nullptr || window->creation.in_flight()) return;
  const auto address = url::parse(uri);
  if (!address || !address->has_host()) return;
  const QuestionAnswer answer =
      ask(*window, certificate_error_question(config_.identity.product_name, address->hostname(),
                                              certificate_problem_from(web_error_status)));
  Window* asked = find(id);
  if (asked == nullptr || answer != certificate_retry_button || !asked->webview) return;
  asked->webview->navigate(uri);
}

// By the start's own path: the same folder, options, settings, events and bridge.
void Runtime::recreate_web_view(Window& window, std::optional<std::uint64_t> retry) {
  if (!window.creation.begin(retry)) return;
  // Closed by now, or still open when BrowserProcessExited came before ProcessFailed: the old
  // controller goes before the new environment is asked for.
  window.closed_webview.reset();
  window.webview.reset();
  WebViewSpec spec = window.spec;
  spec.url = window.recovery->recovery_page();
  const WindowId id = window.id;
  auto web_view = create_web_view(window, spec);
  if (window.closed_while_creating) {
    auto closed = take(id);
    if (web_view) closed->webview = std::move(*web_view);
    closed->webview.reset();
    retire(std::move(closed));
    exit_when_no_window_is_left();
    return;
  }
  if (!web_view) {
    // Not a browser failure: the recovery goes on (process events wait) until this verdict.
    if (auto ended = retry_creation_later(window, web_view.error())) {
      report_and_exit(id, *ended->failure, ended->end);
    }
    return;
  }
  window.creation.succeeded();
  show_folder_wait(window);
  window.webview = std::move(*web_view);
}

}  // namespace larkomir::host
