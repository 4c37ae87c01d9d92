/*
 * Builds a web view in a fixed order and returns it once its first navigation has been asked for.
 * WebView2 creates the environment and the controller asynchronously; for each, a callback fills a
 * shared Completion while this thread pumps messages until it is done, which makes the call look
 * blocking. What each step yields is stored in the view as soon as it exists, so an early return
 * lets the view's destructor undo the work so far. Settings, script and event subscriptions come
 * before the navigation they are meant to govern.
 */
#include "web_view_creation.h"

#include <optional>
#include <string>
#include <utility>

#include "completion.h"
#include "engine_settings.h"
#include "failure.h"
#include "host/bridge.h"
#include "host/engine_calls.h"
#include "message_pump.h"
#include "webview2/abi/com_callback.h"
#include "webview2/loader/win32/environment_options.h"
#include "webview2/loader/win32/loader.h"
#include "win32_support/owners.h"
#include "win32_support/wide_text.h"

namespace larkomir::webview2::engine {
namespace {

using Microsoft::WRL::ComPtr;
using Failure = std::unexpected<host::Error>;

constexpr std::string_view log_target = "webview2::web_view";

using host::EngineCall;

// For a wait that ended before its completion ran. There is no HRESULT to report in that case, so
// the error carries only the name of the call.
Failure interrupted(std::string_view what) {
  return Failure{host::Error{
      host::ErrorKind::webview,
      std::string{what} + " was interrupted: the window closed or the event loop ended"}};
}

// The environment: no browser folder unless the host core names one, the web data folder, our
// options. The completion may run inside the loader's call (a failure it reports at once) or
// later from the message loop.
std::expected<ComPtr<ICoreWebView2Environment>, host::Error> create_environment(
    HWND window, const host::EnvironmentOptions& values) {
  const auto options = loader::win32::make_environment_options(
      win32_support::to_wide(values.additional_browser_arguments),
      win32_support::to_wide(values.language));
  const std::wstring browser_folder =
      values.browser_executable_folder ? values.browser_executable_folder->native() : L"";
  const std::wstring user_data_folder =
      values.user_data_folder ? values.user_data_folder->native() : L"";

  // Shared with the callback, not a plain local: after an interrupted wait this function returns,
  // and the callback may still run and write its result.
  auto completion = std::make_shared<Completion<ICoreWebView2Environment>>();
  auto handler = abi::make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [completion](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        completion->finish(result, environment);
        return S_OK;
      });
  // A null folder leaves the choice to the runtime: the installed browser, or the default place
  // for the web data.
  const HRESULT started = loader::win32::CreateCoreWebView2EnvironmentWithOptions(
      values.browser_executable_folder ? browser_folder.c_str() : nullptr,
      values.user_data_folder ? user_data_folder.c_str() : nullptr, options.Get(), handler.Get());
  // Checked before the wait, because a call that did not start may have no completion coming to
  // end it.
  LARKOMIR_RETURN_IF_FATAL(EngineCall::environment, "CreateCoreWebView2EnvironmentWithOptions",
                           started);
  if (!pump_messages_until([&] { return completion->done; }, window)) {
    completion->abandoned = true;
    return interrupted("CreateCoreWebView2EnvironmentWithOptions");
  }
  LARKOMIR_RETURN_IF_FATAL(EngineCall::environment,
                           "CreateCoreWebView2EnvironmentWithOptions (completion)",
                           completion->result);
  // A successful result can still come without an object. With S_OK and a null environment the
  // check above passes and this one stops, so the caller can dereference what it gets.
  LARKOMIR_RETURN_IF_FATAL(EngineCall::environment,
                           "CreateCoreWebView2EnvironmentWithOptions (no environment)",
                           or_missing(S_OK, completion->object.Get()));
  return completion->object;
}

// Designated initialisers must follow the order of declaration, so alpha comes first here: red 10,
// green 20, blue 30 with alpha 255 becomes {255, 10, 20, 30}.
COREWEBVIEW2_COLOR engine_color(const host::Color& color) {
  // The runtime's field order: alpha, red, green, blue.
  return COREWEBVIEW2_COLOR{.A = color.alpha, .R = color.red, .G = color.green, .B = color.blue};
}

// Private mode and the profile are fixed when a controller is created, so they have to be in these
// options beforehand; they cannot be changed on the finished controller.
std::expected<ComPtr<ICoreWebView2ControllerOptions>, host::Error> create_controller_options(
    ICoreWebView2Environment10& environment, const host::ControllerOptions& values,
    std::optional<host::Color> background) {
  ComPtr<ICoreWebView2ControllerOptions> options;
  const HRESULT created = environment.CreateCoreWebView2ControllerOptions(&options);
  LARKOMIR_RETURN_IF_FATAL(EngineCall::controller_options,
                           "ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions",
                           or_missing(created, options.Get()));
  LARKOMIR_RETURN_IF_FATAL(EngineCall::controller_options,
                           "ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled",
                           options->put_IsInPrivateModeEnabled(values.in_private ? TRUE : FALSE));
  // Without a name the property is left untouched, and the runtime uses its default profile.
  if (values.profile_name) {
    LARKOMIR_RETURN_IF_FATAL(
        EngineCall::controller_options, "ICoreWebView2ControllerOptions::put_ProfileName",
        options->put_ProfileName(win32_support::to_wide(*values.profile_name).c_str()));
  }
  // Set on the controller, the colour would come only after the controller exists, and its first
  // frame would be the engine's white. Older runtimes lack ControllerOptions3: Controller2 then.
  ComPtr<ICoreWebView2ControllerOptions3> options3;
  // A runtime without this interface is no error: the options go back without the colour, and
  // create() still tries the controller.
  if (background && SUCCEEDED(options.As(&options3)) && options3) {
    LARKOMIR_RETURN_IF_FATAL(EngineCall::background_color,
                             "ICoreWebView2ControllerOptions3::put_DefaultBackgroundColor",
                             options3->put_DefaultBackgroundColor(engine_color(*background)));
  }
  return options;
}

// The two windows differ: `parent` is our child window, in which the engine places its own, while
// `window` is the host window that the message wait is given.
std::expected<ComPtr<ICoreWebView2Controller>, host::Error> create_controller(
    HWND window, HWND parent, ICoreWebView2Environment10& environment,
    ICoreWebView2ControllerOptions& options) {
  auto completion = std::make_shared<Completion<ICoreWebView2Controller>>();
  auto handler = abi::make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [completion](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
        // A controller that arrives after we gave up would keep the engine's windows alive.
        if (completion->abandoned && controller != nullptr) controller->Close();
        completion->finish(result, controller);
        return S_OK;
      });
  const HRESULT started =
      environment.CreateCoreWebView2ControllerWithOptions(parent, &options, handler.Get());
  LARKOMIR_RETURN_IF_FATAL(EngineCall::controller,
                           "ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions",
                           started);
  if (!pump_messages_until([&] { return completion->done; }, window)) {
    // The callback above reads this flag. On this return create() destroys the view and with it
    // the parent window, so a controller that arrives later has no owner and must be closed by the
    // callback itself.
    completion->abandoned = true;
    return interrupted("ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions");
  }
  LARKOMIR_RETURN_IF_FATAL(EngineCall::controller,
                           "ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions "
                           "(completion)",
                           completion->result);
  LARKOMIR_RETURN_IF_FATAL(EngineCall::controller,
                           "ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions "
                           "(no controller)",
                           or_missing(S_OK, completion->object.Get()));
  return completion->object;
}

}  // namespace

std::expected<std::unique_ptr<host::WebView>, host::Error> WebViewCreation::create(
    HWND window, const host::WebViewSpec& spec, const host::EngineStartValues& values,
    host::WebViewEventSink& events) {
  // Destroyed on every early return: events removed, controller closed, our window gone. OLE is
  // the event loop's, initialised before any window.
  auto view = std::make_unique<WebView2WebView>();

  auto environment = create_environment(window, values.environment);
  if (!environment) return Failure{std::move(environment.error())};
  view->environment_ = *environment;
  ComPtr<ICoreWebView2Environment10> environment10;
  // Unlike the other newer interfaces queried in this file, this one is required: both the
  // controller options and the controller are created through it, and the code below dereferences
  // it.
  const HRESULT queried = view->environment_.As(&environment10);
  LARKOMIR_RETURN_IF_FATAL(EngineCall::environment, "QueryInterface(ICoreWebView2Environment10)",
                           or_missing(queried, environment10.Get()));

  auto options =
      create_controller_options(*environment10.Get(), values.controller, spec.background_color);
  if (!options) return Failure{std::move(options.error())};

  // Made before the controller, which needs its handle as parent, and after the options, so that a
  // failure there has no window to undo.
  auto web_view_window = WebViewWindow::create(window, spec.background_color);
  if (!web_view_window) return Failure{std::move(web_view_window.error())};
  view->window_ = std::move(*web_view_window);

  auto controller =
      create_controller(window, view->window_->handle(), *environment10.Get(), *options->Get());
  if (!controller) return Failure{std::move(controller.error())};
  // Stored before the next check: if attaching fails, the view's destructor finds the controller
  // and closes it.
  view->controller_ = *controller;
  LARKOMIR_RETURN_IF_FATAL(EngineCall::bounds, "ICoreWebView2Controller::put_Bounds",
                           view->window_->attach(view->controller_));

  // Also runs where the options already carried the colour, and then sets the same value again. A
  // runtime without Controller2 goes on without it.
  if (spec.background_color) {
    ComPtr<ICoreWebView2Controller2> controller2;
    if (SUCCEEDED(view->controller_.As(&controller2)) && controller2) {
      LARKOMIR_RETURN_IF_FATAL(
          EngineCall::background_color, "ICoreWebView2Controller2::put_DefaultBackgroundColor",
          controller2->put_DefaultBackgroundColor(engine_color(*spec.background_color)));
    }
  }

  const HRESULT got_web_view = view->controller_->get_CoreWebView2(&view->web_view_);
  LARKOMIR_RETURN_IF_FATAL(EngineCall::web_view, "ICoreWebView2Controller::get_CoreWebView2",
                           or_missing(got_web_view, view->web_view_.Get()));
  ComPtr<ICoreWebView2Settings> settings;
  const HRESULT got_settings = view->web_view_->get_Settings(&settings);
  LARKOMIR_RETURN_IF_FATAL(EngineCall::web_view, "ICoreWebView2::get_Settings",
                           or_missing(got_settings, settings.Get()));
  // Several WebView2 settings take effect only at the next top-level navigation, so they are
  // applied ahead of Navigate below.
  if (auto applied = apply_engine_settings(*settings.Get(), values.settings); !applied) {
    return Failure{std::move(applied.error())};
  }

  // With drag_drop unset neither branch runs, and the engine keeps its default handling of drops.
  if (spec.drag_drop) {
    // The engine's own external drop would hand dragged files, text and links to the page.
    // AllowExternalDrop covers only drops from outside, and the engine's drop target on its
    // windows also carries drags inside the page (sortable lists, text dragged into a field), so
    // the target stays wherever the engine can refuse outside drops itself. Only a runtime without
    // Controller4 gets our refusing target in its place.
    ComPtr<ICoreWebView2Controller4> controller4;
    if (SUCCEEDED(view->controller_.As(&controller4)) && controller4) {
      LARKOMIR_RETURN_IF_FATAL(EngineCall::external_drop,
                               "ICoreWebView2Controller4::put_AllowExternalDrop",
                               controller4->put_AllowExternalDrop(FALSE));
    } else {
      // Has to follow the controller's creation, since the engine's child windows come with it.
      view->drop_targets_.register_on_children(window, events);
    }
  }

  const std::wstring bridge = win32_support::to_wide(host::bridge_script);
  auto script_added =
      abi::make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
          [](HRESULT result, LPCWSTR) -> HRESULT {
            warn_on_failure(log_target, "adding the bridge script", result);
            return S_OK;
          });
  // Two results are involved. The returned one says whether the request was taken and can still
  // fail create(); the one given to the callback comes from the message loop, perhaps after
  // create() has returned, so it is just logged. The request precedes Navigate because such a
  // script does not reach documents that already exist.
  LARKOMIR_RETURN_IF_FATAL(
      EngineCall::document_script, "ICoreWebView2::AddScriptToExecuteOnDocumentCreated",
      view->web_view_->AddScriptToExecuteOnDocumentCreated(bridge.c_str(), script_added.Get()));

  // Needs the web view, the controller and the environment, so it waits until all three are
  // stored. Subscribing before Navigate lets the sink judge the very first navigation too.
  const EventSources sources{view->web_view_, view->controller_, view->environment_};
  if (auto subscribed = view->events_.subscribe(sources, events); !subscribed) {
    return Failure{std::move(subscribed.error())};
  }
  // Comes second because it is given the allowed navigation held by events_, which the
  // navigation-starting handler updates each time it lets a navigation start.
  if (auto subscribed =
          view->process_events_.subscribe(sources, events, view->events_.allowed_navigation());
      !subscribed) {
    return Failure{std::move(subscribed.error())};
  }

  LARKOMIR_RETURN_IF_FATAL(
      EngineCall::focus, "ICoreWebView2Controller::MoveFocus",
      view->controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC));
  // The navigation's NavigationStarting reaches `events` from the message loop, possibly before
  // the host has stored the web view we return.
  LARKOMIR_RETURN_IF_FATAL(EngineCall::navigate, "ICoreWebView2::Navigate",
                           view->web_view_->Navigate(win32_support::to_wide(spec.url).c_str()));
  // The first page has been asked for, not loaded: a navigation that fails later does not show in
  // this result.
  return view;
}

}  // namespace larkomir::webview2::engine
