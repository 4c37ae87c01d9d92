// The loader and the runtime double together, under Wine: the loader finds the double (through
// the documented overrides or an EdgeUpdate registration), starts it through its entry point,
// and environment, controller options, controller, web view and settings answer through our
// declarations. The double's call log shows what reached the "runtime", in order.
//
// Usage: webview2_loader_test <case>. The environment names the double's runtime folder
// (LARKOMIR_TEST_RUNTIME_DOUBLE) and a scratch folder (LARKOMIR_TEST_WORK), as Windows paths.
#include "webview2/loader/win32/loader.h"

#include <windows.h>
#include <wrl/client.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_report.h"
#include "webview2/abi/com_callback.h"
#include "webview2/loader/win32/environment_options.h"

namespace {

using Microsoft::WRL::ComPtr;
namespace wv = larkomir::webview2::loader::win32;
namespace abi = larkomir::webview2::abi;

// Runs one named case per process against a scriptable double of the WebView2 runtime. A case
// first makes a DoubleSession, which writes the double's script and names its log through
// environment variables. It then starts creation through the loader, pumps messages until the
// handlers have run, makes its calls and compares the log with the expected lines. Environment
// variables, the registry and the log file are the state that cases and loader share, so the
// session has to exist before the runtime starts. Failed expectations do not stop a case by
// themselves; wmain reports them at the end and returns the outcome as the exit code.
constexpr wchar_t browser_arguments[] =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    L"--autoplay-policy=no-user-gesture-required";
// The text of browser_arguments again, because the log is compared as narrow strings. Change both
// together, or environment_lines no longer matches what the double reads from the options.
constexpr char browser_arguments_utf8[] =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    "--autoplay-policy=no-user-gesture-required";

using larkomir::test_report::expect;

std::string hex(HRESULT result) {
  // "0x", eight digits and the terminator take 11 characters, so 16 are enough. E_FAIL, for
  // example, becomes 0x80004005, the form in which the double's log also shows results.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

std::wstring environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  // A value that does not fit makes GetEnvironmentVariableW return the size it needs, which is
  // MAX_PATH or more, so it is treated like an unset variable. The longest value accepted has 259
  // characters.
  return length > 0 && length < MAX_PATH ? std::wstring{value, length} : std::wstring{};
}

std::string narrow(const std::wstring& text) {
  // A length of -1 makes the count include the terminator: "ab" gives size 3 and a string of 2.
  // The second call then writes its last byte, a null, over the string's own terminator. A failed
  // count gives an empty string.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
  return result;
}

// Both paths are read once, before wmain runs, and wmain refuses to start a case while either is
// empty. Cases change the WEBVIEW2_ variables freely, but not these two.
const std::wstring double_folder = environment(L"LARKOMIR_TEST_RUNTIME_DOUBLE");
const std::wstring work = environment(L"LARKOMIR_TEST_WORK");

// Per-case log and script of the double.
struct DoubleSession {
  std::wstring log_path;

  // The name becomes the name of both files, so sessions that run in one process need different
  // names, as the two passes of closed_state have. A log left by an earlier run is deleted, since
  // otherwise its lines would be counted as calls of this one.
  DoubleSession(const std::wstring& name, const std::string& script) {
    // Only the last level of the path is created, so the parent of the scratch folder must exist.
    // If the folder is already there the call fails without effect, which is why its result is not
    // looked at.
    CreateDirectoryW(work.c_str(), nullptr);
    log_path = work + L"\\" + name + L".log";
    const std::wstring script_path = work + L"\\" + name + L".script";
    DeleteFileW(log_path.c_str());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file. The whole script is therefore on disk before the variable below names it.
    std::ofstream{script_path.c_str()} << script;
    SetEnvironmentVariableW(L"LARKOMIR_WEBVIEW2_DOUBLE_LOG", log_path.c_str());
    SetEnvironmentVariableW(L"LARKOMIR_WEBVIEW2_DOUBLE_SCRIPT", script_path.c_str());
  }

  // The calls, without the double's count of its live objects (lines starting "live ").
  [[nodiscard]] std::vector<std::string> lines() const {
    // The file is read afresh on every call, so a condition polled by pump_until sees lines added
    // since the last look. A missing file gives an empty list, which no_runtime and refusals read
    // as the double never having been called.
    std::ifstream file{log_path.c_str()};
    std::vector<std::string> result;
    for (std::string line; std::getline(file, line);) {
      if (!line.starts_with("live ")) result.push_back(line);
    }
    return result;
  }
};

void expect_log(const DoubleSession& session, const std::vector<std::string>& expected) {
  // Compares the whole sequence, so an extra, missing or reordered line fails the case. Where only
  // the presence of a line matters, use logged, which ignores position.
  const auto actual = session.lines();
  if (actual == expected) return;
  std::string message = "the double's call log\n--- expected\n";
  for (const auto& line : expected) message += line + "\n";
  message += "--- actual\n";
  for (const auto& line : actual) message += line + "\n";
  larkomir::test_report::fail(message);
}

bool logged(const DoubleSession& session, const std::string& line) {
  for (const auto& found : session.lines()) {
    // The whole line has to match, not just its beginning: "ICoreWebView2Deferral::Complete" does
    // not match the line that records the same call being refused on another thread.
    if (found == line) return true;
  }
  return false;
}

// Pumps messages until done() holds; false after 30 s (a loaded machine), so that nothing hangs.
bool pump_until(const std::function<bool()>& done) {
  // done() is tested before the deadline and before any message is taken, so a condition that
  // already holds returns true without dispatching anything.
  const ULONGLONG deadline = GetTickCount64() + 30'000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    // Wakes on new input or after 50 ms. The timeout matters for conditions that can change
    // without a message reaching this thread, such as the clock in pump_for.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    // The queue is emptied before the next wait, because MsgWaitForMultipleObjects does not wake
    // for messages that were already in the queue when an earlier peek looked at it.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

void pump_for(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  // The condition depends on the clock alone, so the loop dispatches messages for the whole
  // period. Polling every 50 ms lets a period of 300 ms end somewhat late. Periods must stay under
  // 30 s, where pump_until gives up.
  pump_until([end] { return GetTickCount64() > end; });
}

struct EnvironmentResult {
  bool arrived = false;
  // E_PENDING marks a handler that has not run yet, so a check of the result cannot mistake
  // silence for success or for the failure a case expects.
  HRESULT result = E_PENDING;
  ComPtr<ICoreWebView2Environment> environment;
};

// Starts environment creation; returns the loader's own result and fills `out` when the handler
// runs.
HRESULT start_environment(PCWSTR browser_folder, PCWSTR user_data_folder,
                          ICoreWebView2EnvironmentOptions* options, EnvironmentResult& out) {
  // The handler writes through a reference to `out`, so the caller has to keep that object alive
  // until the handler has run or the start has been refused. A refusal shows only in the returned
  // HRESULT and leaves `arrived` false.
  auto handler = abi::make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [&out](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        out.arrived = true;
        out.result = result;
        // Assigning the raw pointer makes the ComPtr take a reference of its own, so the
        // environment outlives the handler call. On a failure with a null pointer it stays empty.
        out.environment = environment;
        return S_OK;
      });
  return wv::CreateCoreWebView2EnvironmentWithOptions(browser_folder, user_data_folder, options,
                                                      handler.Get());
}

HWND make_window() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"LarkomirLoaderTest";
  // Registering the class a second time in one process fails, and that result is ignored because
  // the first registration still serves. closed_state makes two windows this way.
  RegisterClassW(&window_class);
  // The window is never shown, and 800 by 600 is its outer size, frame included. Cases that need
  // the client size must measure it with GetClientRect.
  return CreateWindowExW(0, window_class.lpszClassName, L"loader test", WS_OVERLAPPEDWINDOW, 0, 0,
                         800, 600, nullptr, nullptr, window_class.hInstance, nullptr);
}

struct ControllerResult {
  bool arrived = false;
  HRESULT result = E_PENDING;
  ComPtr<ICoreWebView2Controller> controller;
};

HRESULT start_controller(ICoreWebView2Environment* environment, HWND window,
                         ControllerResult& out) {
  ComPtr<ICoreWebView2Environment10> environment10;
  // A failure in these preparing steps is returned at once, before a handler exists, so `out`
  // stays untouched. A failure of the creation itself arrives later in out.result, as
  // controller_creation_fails shows. As in start_environment, `out` must outlive the pending call.
  if (HRESULT r = environment->QueryInterface(IID_PPV_ARGS(&environment10)); FAILED(r)) return r;
  ComPtr<ICoreWebView2ControllerOptions> options;
  if (HRESULT r = environment10->CreateCoreWebView2ControllerOptions(&options); FAILED(r)) return r;
  if (HRESULT r = options->put_IsInPrivateModeEnabled(FALSE); FAILED(r)) return r;
  auto handler = abi::make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [&out](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
        out.arrived = true;
        out.result = result;
        out.controller = controller;
        return S_OK;
      });
  return environment10->CreateCoreWebView2ControllerWithOptions(window, options.Get(),
                                                                handler.Get());
}

// The double's web view on a window of ours, through the loader with default environment options.
struct StartedWebView {
  HWND window = nullptr;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> web_view;
};

// Needs a DoubleSession made beforehand. On nullopt the failure has already been reported, so
// callers simply return. On success the caller owns the window and destroys it. The local
// reference to the environment is dropped on return; only the controller and the web view are
// kept.
std::optional<StartedWebView> start_web_view() {
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", double_folder.c_str());
  EnvironmentResult created;
  // With no folder, data folder or options given, the runtime can only come from the variable set
  // above, and the runtime reads no options, which keeps these logs shorter than those matched by
  // environment_lines.
  start_environment(nullptr, nullptr, nullptr, created);
  expect(pump_until([&] { return created.arrived; }) && created.environment, "environment");
  if (!created.environment) return std::nullopt;
  StartedWebView started;
  started.window = make_window();
  ControllerResult controller;
  start_controller(created.environment.Get(), started.window, controller);
  expect(pump_until([&] { return controller.arrived; }) && controller.controller, "controller");
  if (!controller.controller) return std::nullopt;
  started.controller = controller.controller;
  started.controller->get_CoreWebView2(&started.web_view);
  return started;
}

// The settings a host applies, each through the newest interface that holds it, skipping the
// interfaces the runtime does not offer.
void apply_settings(ICoreWebView2Settings* settings) {
  // The order of these calls is part of what whole_start and older_settings compare, so a setting
  // added or moved here changes their expected lists. Of the nine settings, a runtime that stops
  // at ICoreWebView2Settings4 receives the first six.
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_AreDefaultContextMenusEnabled(TRUE);
  settings->put_IsZoomControlEnabled(TRUE);
  settings->put_AreDevToolsEnabled(FALSE);
  settings->put_IsScriptEnabled(TRUE);
  ComPtr<ICoreWebView2Settings4> settings4;
  if (SUCCEEDED(settings->QueryInterface(IID_PPV_ARGS(&settings4)))) {
    settings4->put_IsGeneralAutofillEnabled(TRUE);
  }
  ComPtr<ICoreWebView2Settings5> settings5;
  if (SUCCEEDED(settings->QueryInterface(IID_PPV_ARGS(&settings5)))) {
    settings5->put_IsPinchZoomEnabled(TRUE);
  }
  ComPtr<ICoreWebView2Settings6> settings6;
  if (SUCCEEDED(settings->QueryInterface(IID_PPV_ARGS(&settings6)))) {
    settings6->put_IsSwipeNavigationEnabled(FALSE);
  }
  ComPtr<ICoreWebView2Settings9> settings9;
  if (SUCCEEDED(settings->QueryInterface(IID_PPV_ARGS(&settings9)))) {
    settings9->put_IsNonClientRegionSupportEnabled(TRUE);
  }
}

// The five lines a creation with options leaves first: the start of the runtime, then its reading
// of the four options. Callers must have built their options with ru-RU, and append what follows.
// Runtime type 1 is logged when a variable, argument or policy names the folder, 0 for an
// installed runtime, as the registry case checks.
std::vector<std::string> environment_lines(const std::wstring& user_data_folder,
                                           const std::string& arguments = browser_arguments_utf8,
                                           int runtime_type = 1) {
  return {
      "CreateWebViewEnvironmentWithOptionsInternal checkRunningInstance 1 runtimeType " +
          std::to_string(runtime_type) + " userDataFolder " + narrow(user_data_folder),
      "ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments -> " + arguments,
      "ICoreWebView2EnvironmentOptions::get_Language -> ru-RU",
      "ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion -> 130.0.2849.39",
      "ICoreWebView2EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount -> 0",
  };
}

// ---------------------------------------------------------------------------------------------
// Cases

// Environment with options, controller with options on a window, settings, colour, bounds, an
// event handler and navigation: every call reaches the double with its arguments, in order.
void whole_start() {
  // The scripted event carries a different address from the one the case navigates to, so the
  // handler below takes its cancelling branch.
  DoubleSession session{L"whole_start",
                        "after ICoreWebView2::Navigate raise NavigationStarting "
                        "https://elsewhere.example/ 1\n"};
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", double_folder.c_str());
  const std::wstring user_data = work + L"\\user data";
  auto options = wv::make_environment_options(browser_arguments, L"ru-RU");
  EnvironmentResult created;
  expect(start_environment(nullptr, user_data.c_str(), options.Get(), created) == S_OK,
         "environment creation starts");
  expect(!created.arrived, "the environment arrives later, from the message loop");
  expect(pump_until([&] { return created.arrived; }), "the environment arrives");
  expect(created.result == S_OK && created.environment, "environment created");
  if (!created.environment) return;

  const HWND window = make_window();
  ControllerResult controller;
  expect(start_controller(created.environment.Get(), window, controller) == S_OK,
         "controller creation starts");
  expect(pump_until([&] { return controller.arrived; }), "the controller arrives");
  expect(controller.result == S_OK && controller.controller, "controller created");
  if (!controller.controller) return;

  ComPtr<ICoreWebView2> web_view;
  expect(SUCCEEDED(controller.controller->get_CoreWebView2(&web_view)), "web view");
  ComPtr<ICoreWebView2Settings> settings;
  expect(SUCCEEDED(web_view->get_Settings(&settings)), "settings");
  apply_settings(settings.Get());
  // Starts as TRUE, the opposite of what apply_settings stored, so a getter that writes nothing
  // fails the check.
  BOOL dev_tools = TRUE;
  settings->get_AreDevToolsEnabled(&dev_tools);
  expect(dev_tools == FALSE, "a setting reads back as set");

  ComPtr<ICoreWebView2Controller2> controller2;
  expect(SUCCEEDED(controller.controller.As(&controller2)), "ICoreWebView2Controller2");
  // The members run alpha, red, green, blue, so these numbers must appear in the log as A 255 R
  // 243 G 245 B 248. The white background in the line for the controller's creation is logged
  // earlier, before this call.
  controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{255, 243, 245, 248});
  ComPtr<ICoreWebView2Controller4> controller4;
  expect(SUCCEEDED(controller.controller.As(&controller4)), "ICoreWebView2Controller4");
  controller4->put_AllowExternalDrop(FALSE);
  RECT client{};
  GetClientRect(window, &client);
  controller.controller->put_Bounds(client);
  controller.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);

  // The double's web view is a child window filling the bounds, as the runtime's is.
  const HWND view = GetWindow(window, GW_CHILD);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height. Equal
  // values in both windows show that put_Bounds reached the child.
  RECT view_rect{};
  GetClientRect(view, &view_rect);
  expect(view != nullptr && view_rect.right == client.right && view_rect.bottom == client.bottom,
         "the double's child window fills the client area");

  int navigations = 0;
  auto on_navigation = abi::make_callback<ICoreWebView2NavigationStartingEventHandler>(
      [&navigations](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
        LPWSTR uri = nullptr;
        args->get_Uri(&uri);
        ++navigations;
        const bool elsewhere = uri != nullptr && std::wstring{uri}.starts_with(L"https://else");
        CoTaskMemFree(uri);
        return args->put_Cancel(elsewhere ? TRUE : FALSE);
      });
  EventRegistrationToken token{};
  web_view->add_NavigationStarting(on_navigation.Get(), &token);
  web_view->Navigate(L"https://app.larkomir.ru/");
  expect(pump_until([&] { return navigations == 1; }), "the scripted event is raised");
  // The completion comes from the message loop after the handler has returned. Comparing the log
  // after the first wait alone could miss its last three lines.
  expect(pump_until([&] { return logged(session, "NavigationCompleted handled"); }),
         "the cancelled navigation completes");

  // The client area depends on the width of the window frame, so the expected lines are built from
  // the measured rectangle and not from 800 by 600.
  const std::string client_size =
      std::to_string(client.right) + "x" + std::to_string(client.bottom);
  auto expected = environment_lines(user_data);
  const std::vector<std::string> rest{
      "environment creation completes",
      "ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions",
      "ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled 0",
      "ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions parent client " +
          client_size + " private 0 profile \"\" background A 255 R 255 G 255 B 255",
      "page drop target registered -> 0x00000000",
      "controller creation completes",
      "ICoreWebView2Controller::get_CoreWebView2",
      "ICoreWebView2::get_Settings",
      "ICoreWebView2Settings::put_IsStatusBarEnabled 0",
      "ICoreWebView2Settings::put_AreDefaultContextMenusEnabled 1",
      "ICoreWebView2Settings::put_IsZoomControlEnabled 1",
      "ICoreWebView2Settings::put_AreDevToolsEnabled 0",
      "ICoreWebView2Settings::put_IsScriptEnabled 1",
      "ICoreWebView2Settings4::put_IsGeneralAutofillEnabled 1",
      "ICoreWebView2Settings5::put_IsPinchZoomEnabled 1",
      "ICoreWebView2Settings6::put_IsSwipeNavigationEnabled 0",
      "ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled 1",
      "ICoreWebView2Settings::get_AreDevToolsEnabled",
      "ICoreWebView2Controller2::put_DefaultBackgroundColor A 255 R 243 G 245 B 248",
      "ICoreWebView2Controller4::put_AllowExternalDrop 0",
      "ICoreWebView2Controller::put_Bounds 0 0 " + std::to_string(client.right) + " " +
          std::to_string(client.bottom),
      "ICoreWebView2Controller::MoveFocus 0",
      "ICoreWebView2::add_NavigationStarting",
      "ICoreWebView2::Navigate https://app.larkomir.ru/",
      "raise NavigationStarting",
      "ICoreWebView2NavigationStartingEventArgs::get_Uri",
      "ICoreWebView2NavigationStartingEventArgs::put_Cancel 1",
      "NavigationStarting cancelled 1",
      // The cancelled navigation completes, from the message loop.
      "raise NavigationCompleted",
      "NavigationCompleted id 1 success 0 status 14",
      "NavigationCompleted handled",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  expect_log(session, expected);
  DestroyWindow(window);
}

// A runtime whose settings stop at ICoreWebView2Settings4: the newer settings are skipped, the
// older ones still applied.
void older_settings() {
  // The script limits the settings object to version 4 before the runtime starts. start_web_view
  // makes no settings calls, so each settings line in the log comes from this case.
  DoubleSession session{L"older_settings", "settings-version 4\n"};
  const auto started = start_web_view();
  if (!started) return;
  const auto& [window, controller, web_view] = *started;
  ComPtr<ICoreWebView2Settings> settings;
  web_view->get_Settings(&settings);
  ComPtr<ICoreWebView2Settings5> settings5;
  // Both halves count: the refusal has to be E_NOINTERFACE, and the output pointer has to be left
  // null, as COM requires of a failed QueryInterface.
  expect(settings->QueryInterface(IID_PPV_ARGS(&settings5)) == E_NOINTERFACE && !settings5,
         "ICoreWebView2Settings5 is not offered");
  apply_settings(settings.Get());
  std::vector<std::string> tail;
  const auto lines = session.lines();
  for (const auto& line : lines) {
    // The prefix keeps the calls on the settings objects and drops the line for
    // ICoreWebView2::get_Settings, which has "::" where these have "Settings".
    if (line.starts_with("ICoreWebView2Settings")) tail.push_back(line);
  }
  expect(
      tail == std::vector<std::string>{"ICoreWebView2Settings::put_IsStatusBarEnabled 0",
                                       "ICoreWebView2Settings::put_AreDefaultContextMenusEnabled 1",
                                       "ICoreWebView2Settings::put_IsZoomControlEnabled 1",
                                       "ICoreWebView2Settings::put_AreDevToolsEnabled 0",
                                       "ICoreWebView2Settings::put_IsScriptEnabled 1",
                                       "ICoreWebView2Settings4::put_IsGeneralAutofillEnabled 1"},
      "settings up to ICoreWebView2Settings4 applied, the newer ones skipped");
  DestroyWindow(window);
}

// A call the double does not implement is still recorded, with its arguments, and refused.
void unimplemented_calls() {
  DoubleSession session{L"unimplemented_calls", ""};
  const auto started = start_web_view();
  if (!started) return;
  const auto& [window, controller, web_view] = *started;
  expect(controller->SetBoundsAndZoomFactor(RECT{1, 2, 3, 4}, 1.5) == E_NOTIMPL, "refused");
  expect(web_view->NavigateToString(L"<p>hi</p>") == E_NOTIMPL, "refused");
  // The two refused calls are the last ones made, so they are looked up from the end. The size is
  // checked first, because size() - 2 would wrap round to a huge index on a shorter log.
  const auto lines = session.lines();
  expect(lines.size() >= 2 &&
             lines[lines.size() - 2] ==
                 "ICoreWebView2Controller::SetBoundsAndZoomFactor 1,2,3,4 1.500000 E_NOTIMPL" &&
             lines.back() == "ICoreWebView2::NavigateToString \"<p>hi</p>\" E_NOTIMPL",
         "recorded with their arguments");
  DestroyWindow(window);
}

// The scripted events with their arguments, in the order given, and their outcomes: a new window
// refused, a download kept at its proposed path through a deferral, a string and an object posted
// by the page, a request of the page to close.
void scripted_events() {
  // All five events hang on the same call, so a single Navigate raises them in the order written.
  // The close request stands last, which lets its arrival tell the case that the others have been
  // raised.
  DoubleSession session{L"scripted_events",
                        "after ICoreWebView2::Navigate raise NewWindowRequested "
                        "https://popup.example/ 1\n"
                        "after ICoreWebView2::Navigate raise DownloadStarting "
                        "https://app.larkomir.ru/report.pdf C:\\Downloads\\report.pdf\n"
                        "after ICoreWebView2::Navigate raise WebMessageReceived "
                        "https://app.larkomir.ru/ string a\"b\\c\n"
                        "after ICoreWebView2::Navigate raise WebMessageReceived "
                        "https://app.larkomir.ru/ json {\"a\":1}\n"
                        "after ICoreWebView2::Navigate raise WindowCloseRequested\n"};
  const auto started = start_web_view();
  if (!started) return;
  const auto& [window, controller, web_view] = *started;
  ComPtr<ICoreWebView2_4> web_view4;
  expect(SUCCEEDED(web_view.As(&web_view4)), "ICoreWebView2_4");
  // One token serves every registration: each add call overwrites it, which is harmless here
  // because no handler is removed.
  EventRegistrationToken token{};

  auto on_new_window = abi::make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        LPWSTR uri = nullptr;
        args->get_Uri(&uri);
        CoTaskMemFree(uri);
        return args->put_Handled(TRUE);
      });
  web_view->add_NewWindowRequested(on_new_window.Get(), &token);

  // Declared outside the handler so that the deferral outlives it. While it is held, the
  // download's outcome stays open, although the handler has already returned.
  ComPtr<ICoreWebView2Deferral> download_deferral;
  auto on_download = abi::make_callback<ICoreWebView2DownloadStartingEventHandler>(
      [&download_deferral](ICoreWebView2*,
                           ICoreWebView2DownloadStartingEventArgs* args) -> HRESULT {
        args->GetDeferral(&download_deferral);
        ComPtr<ICoreWebView2DownloadOperation> operation;
        args->get_DownloadOperation(&operation);
        LPWSTR uri = nullptr;
        operation->get_Uri(&uri);
        CoTaskMemFree(uri);
        LPWSTR path = nullptr;
        args->get_ResultFilePath(&path);
        // The proposed path is handed back unchanged, so the outcome line should show
        // C:\Downloads\report.pdf again. The string may be freed only after this call has used it.
        args->put_ResultFilePath(path);
        CoTaskMemFree(path);
        return args->put_Handled(TRUE);
      });
  web_view4->add_DownloadStarting(on_download.Get(), &token);

  // Each message as the runtime offers it: as JSON, and as a string only when it is one.
  struct Received {
    std::wstring json;
    HRESULT as_string = E_FAIL;
    std::wstring text;
    bool operator==(const Received&) const = default;
  };
  std::vector<Received> messages;
  auto on_message = abi::make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
      [&messages](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) -> HRESULT {
        Received received;
        LPWSTR json = nullptr;
        args->get_WebMessageAsJson(&json);
        // A null pointer is turned into a visible text, because building a wstring from null is
        // undefined, and so that null and an empty string compare as different.
        received.json = json == nullptr ? L"(null)" : json;
        CoTaskMemFree(json);
        LPWSTR text = nullptr;
        received.as_string = args->TryGetWebMessageAsString(&text);
        received.text = text == nullptr ? L"(null)" : text;
        CoTaskMemFree(text);
        messages.push_back(received);
        return S_OK;
      });
  web_view->add_WebMessageReceived(on_message.Get(), &token);

  int close_requests = 0;
  auto on_close = abi::make_callback<ICoreWebView2WindowCloseRequestedEventHandler>(
      [&close_requests](ICoreWebView2*, IUnknown* args) -> HRESULT {
        ++close_requests;
        // This event has no arguments object, so null is the expected value here.
        return args == nullptr ? S_OK : E_INVALIDARG;
      });
  web_view->add_WindowCloseRequested(on_close.Get(), &token);

  web_view->Navigate(L"https://app.larkomir.ru/");
  expect(pump_until([&] { return close_requests == 1; }), "the events are raised");
  expect(download_deferral != nullptr, "a deferral was taken");
  // Completed only after the close request has been seen. That is why the outcome of the download,
  // the second event raised, is expected as the very last line.
  if (download_deferral) download_deferral->Complete();

  std::vector<std::string> tail;
  bool after_navigate = false;
  for (const auto& line : session.lines()) {
    // The flag is tested before it is set, so the Navigate line itself is left out along with all
    // the set-up before it, and the list starts at the first raised event.
    if (after_navigate) tail.push_back(line);
    if (line.starts_with("ICoreWebView2::Navigate")) after_navigate = true;
  }
  const std::vector<std::string> expected{
      "raise NewWindowRequested",
      "ICoreWebView2NewWindowRequestedEventArgs::get_Uri",
      "ICoreWebView2NewWindowRequestedEventArgs::put_Handled 1",
      "NewWindowRequested handled 1 new window none",
      "raise DownloadStarting",
      "ICoreWebView2DownloadStartingEventArgs::GetDeferral",
      "ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation",
      "ICoreWebView2DownloadOperation::get_Uri",
      "ICoreWebView2DownloadStartingEventArgs::get_ResultFilePath",
      "ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath C:\\Downloads\\report.pdf",
      "ICoreWebView2DownloadStartingEventArgs::put_Handled 1",
      "raise WebMessageReceived",
      "ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson",
      "ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString",
      "WebMessageReceived handled",
      "raise WebMessageReceived",
      "ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson",
      "ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString",
      "WebMessageReceived handled",
      "raise WindowCloseRequested",
      "ICoreWebView2Deferral::Complete",
      "DownloadStarting cancel 0 handled 1 path C:\\Downloads\\report.pdf",
  };
  std::string actual;
  for (const auto& line : tail) actual += "\n  " + line;
  expect(tail == expected, "events, their arguments' use and their outcomes in order:" + actual);
  // A posted string is quoted for get_WebMessageAsJson; any other value is no string.
  const std::vector<Received> expected_messages{
      {LR"("a\"b\\c")", S_OK, LR"(a"b\c)"},
      {LR"({"a":1})", E_INVALIDARG, L"(null)"},
  };
  // Compares every field of both messages, including the HRESULT: the string must come with S_OK
  // and the object with E_INVALIDARG and a null text.
  expect(messages == expected_messages, "web messages not offered as the runtime offers them");
  DestroyWindow(window);
}

// Scripted failures reach the handlers as failures, without hanging.
void environment_creation_fails() {
  // 0x80004005 is E_FAIL. The start still answers S_OK, because the scripted failure is reported
  // through the handler and not through the loader's return value.
  DoubleSession session{L"environment_creation_fails", "fail-environment 0x80004005\n"};
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", double_folder.c_str());
  EnvironmentResult created;
  expect(start_environment(nullptr, nullptr, nullptr, created) == S_OK, "creation starts");
  expect(pump_until([&] { return created.arrived; }), "the failure arrives");
  expect(created.result == E_FAIL && !created.environment, "E_FAIL and no environment");
}

void controller_creation_fails() {
  // 0x80070005 is E_ACCESSDENIED. Only the controller is scripted to fail, so the environment must
  // arrive normally first; without it the case has nothing left to test.
  DoubleSession session{L"controller_creation_fails", "fail-controller 0x80070005\n"};
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", double_folder.c_str());
  EnvironmentResult created;
  start_environment(nullptr, nullptr, nullptr, created);
  expect(pump_until([&] { return created.arrived; }) && created.environment, "environment");
  if (!created.environment) return;
  const HWND window = make_window();
  ControllerResult controller;
  expect(start_controller(created.environment.Get(), window, controller) == S_OK, "starts");
  expect(pump_until([&] { return controller.arrived; }), "the failure arrives");
  expect(controller.result == E_ACCESSDENIED && !controller.controller,
         "E_ACCESSDENIED and no controller");
  DestroyWindow(window);
}

// No runtime anywhere: the loader answers HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) at once and
// never calls the handler.
void no_runtime() {
  DoubleSession session{L"no_runtime", ""};
  // A null value removes the variable, so the search has to go on to the registry. The case
  // expects a Wine prefix in which no runtime is registered.
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", nullptr);
  const auto found = wv::find_webview2_runtime();
  expect(!found && found.error() == wv::no_runtime_found,
         "no runtime registered in a fresh prefix: " +
             (found ? std::string{"found"} : hex(found.error())));
  // One result object serves all three starts below, so a late handler call from any of them would
  // set `arrived` and be caught after the wait.
  EnvironmentResult created;
  expect(start_environment(nullptr, nullptr, nullptr, created) == wv::no_runtime_found,
         "creation answers no runtime");
  // A folder without the client DLL is no runtime either, through argument or override.
  const std::wstring empty = work + L"\\empty runtime";
  CreateDirectoryW(work.c_str(), nullptr);
  CreateDirectoryW(empty.c_str(), nullptr);
  expect(start_environment(empty.c_str(), nullptr, nullptr, created) == wv::no_runtime_found,
         "an empty folder argument is no runtime");
  // The variable names the empty folder while the argument names a working one. Creation could
  // therefore succeed only if the argument won.
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", empty.c_str());
  expect(
      start_environment(double_folder.c_str(), nullptr, nullptr, created) == wv::no_runtime_found,
      "the override replaces the folder argument");
  // A handler call would come through the message loop, so its absence means something only after
  // messages have been pumped for a while.
  pump_for(300);
  expect(!created.arrived, "no handler call after a refusal");
  expect(session.lines().empty(), "the double was never called");
}

// The documented overrides: the user data folder is replaced and the browser arguments are
// appended; an Edge browser folder is refused.
void overrides() {
  DoubleSession session{L"overrides", ""};
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", double_folder.c_str());
  const std::wstring override_data = work + L"\\override data";
  SetEnvironmentVariableW(L"WEBVIEW2_USER_DATA_FOLDER", override_data.c_str());
  SetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                          L"--remote-debugging-port=9222");
  auto options = wv::make_environment_options(browser_arguments, L"ru-RU");
  EnvironmentResult created;
  // The folder passed here must not show up in the log: the line for the start of the runtime has
  // to name the override folder in its place.
  start_environment(nullptr, L"C:\\ignored", options.Get(), created);
  expect(pump_until([&] { return created.arrived; }) && created.environment, "environment");
  auto expected = environment_lines(
      override_data, std::string{browser_arguments_utf8} + " --remote-debugging-port=9222");
  expected.push_back("environment creation completes");
  expect_log(session, expected);

  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                          L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application");
  // `created` has already arrived from the first start, so it says nothing about this one. Only
  // the loader's direct answer is checked.
  expect(start_environment(nullptr, nullptr, nullptr, created) ==
             HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED),
         "the stable Edge browser is refused");
}

// Registry: EdgeUpdate registrations of installed runtimes (the double copied into version
// folders), per machine in the 32-bit view (WOW6432Node) and per user, and a policy naming a
// fixed runtime folder for this executable.
namespace registry_case {

// This path and the next leave out the leading SOFTWARE, so the same tails serve both root keys
// and, after WOW6432Node, the 32-bit view. ClientState holds the runtime's folder in EBWebView,
// Clients its version in pv.
const std::wstring client_state =
    L"Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
const std::wstring clients =
    L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

void write(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  // Creates the missing levels of the path or opens a key that already exists, so a later write
  // under the same name replaces the value. The cases rely on this to turn an installed runtime
  // into an uninstalled one.
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS) {
    expect(false, "registry key created");
    return;
  }
  RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

// Called before a case writes anything, so that leftovers of an earlier run cannot decide what is
// found. It removes whole trees, including entries the tests did not make, so these cases belong
// in a throwaway Wine prefix. Deleting a tree that is not there only returns an error, which is
// ignored.
void clean() {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Policies\\Microsoft\\Edge");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Policies\\Microsoft\\Edge");
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\EdgeUpdate");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\EdgeUpdate");
}

// A runtime version folder holding the double; returns the folder.
std::wstring install(const std::wstring& parent, const std::wstring& version) {
  const std::wstring folder = parent + L"\\" + version;
  // CreateDirectoryW makes one level at a time, so the folders are listed from the outermost
  // inwards.
  for (const auto& level :
       {parent, folder, folder + L"\\EBWebView", folder + L"\\EBWebView\\x64"}) {
    CreateDirectoryW(level.c_str(), nullptr);
  }
  const std::wstring dll = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  // FALSE allows an existing copy to be overwritten, so the case can be run again in the same
  // scratch folder.
  expect(CopyFileW((double_folder + dll).c_str(), (folder + dll).c_str(), FALSE) != 0,
         "runtime copied");
  return folder;
}

// Puts the folder or the error into one string, so a check can compare and print the same kind of
// text. Each call searches again, so a registry change counts at once, and the text in a message
// comes from a second search.
std::string folder_found() {
  const auto found = wv::find_webview2_runtime();
  return found ? narrow(found->folder) : "error " + hex(found.error());
}

void run() {
  DoubleSession session{L"registry", ""};
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", nullptr);
  clean();
  const auto machine = install(work + L"\\machine", L"130.0.2849.39");
  // The per-user version is higher than the per-machine one. Finding the machine's folder first
  // therefore shows that the place of registration decides, not the version.
  const auto user = install(work + L"\\user", L"131.0.2903.40");
  const auto decoy = install(work + L"\\decoy", L"132.0.1.1");
  // EdgeUpdate is a 32-bit program: its per-machine keys live in WOW6432Node. The same path in
  // the 64-bit view is not where it writes.
  write(HKEY_LOCAL_MACHINE, L"SOFTWARE\\" + client_state, L"EBWebView", decoy);
  write(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\" + client_state, L"EBWebView", machine);
  write(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\" + clients, L"pv", L"130.0.2849.39");
  write(HKEY_CURRENT_USER, L"Software\\" + client_state, L"EBWebView", user);
  write(HKEY_CURRENT_USER, L"Software\\" + clients, L"pv", L"131.0.2903.40");

  expect(folder_found() == narrow(machine), "per machine (WOW6432Node) first: " + folder_found());
  const auto found = wv::find_webview2_runtime();
  expect(found && found->type == larkomir::webview2::loader::RuntimeType::evergreen,
         "an Evergreen runtime");

  EnvironmentResult created;
  start_environment(nullptr, nullptr, nullptr, created);
  expect(pump_until([&] { return created.arrived; }) && created.environment,
         "environment from the installed runtime");
  // The first log line is the start of the runtime. The emptiness test comes first because front()
  // on an empty list is undefined.
  expect(!session.lines().empty() &&
             session.lines().front().find("runtimeType 0") != std::string::npos,
         "an installed runtime is started as Evergreen");

  write(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\" + clients, L"pv", L"0.0.0.0");
  expect(folder_found() == narrow(user), "uninstalled per machine: per user " + folder_found());
  write(HKEY_CURRENT_USER, L"Software\\" + clients, L"pv", L"0.0.0.0");
  expect(folder_found() == "error " + hex(wv::no_runtime_found),
         "both uninstalled: no runtime, " + folder_found());

  // Folders that are not absolute paths would be found from the current folder, where one is
  // installed here: a registration or a policy naming one counts as absent.
  install(work + L"\\relative", L"133.0.1.1");
  SetCurrentDirectoryW(work.c_str());
  write(HKEY_CURRENT_USER, L"Software\\" + client_state, L"EBWebView", L"relative\\133.0.1.1");
  write(HKEY_CURRENT_USER, L"Software\\" + clients, L"pv", L"133.0.1.1");
  expect(folder_found() == "error " + hex(wv::no_runtime_found),
         "a relative registry folder: no runtime, " + folder_found());
  // The name of the value is the file name of the running program. If the test is built under
  // another name the policy no longer applies, and the fixed folder below is not found.
  write(HKEY_CURRENT_USER,
        L"Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder",
        L"webview2_loader_test.exe", L"relative\\133.0.1.1");
  expect(folder_found() == "error " + hex(wv::no_runtime_found),
         "a relative policy folder: no runtime, " + folder_found());

  // A policy for this executable names the double's folder: a fixed runtime.
  write(HKEY_CURRENT_USER,
        L"Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder",
        L"webview2_loader_test.exe", double_folder);
  // The relative registration is still in place, while the write above has replaced the relative
  // policy. The fixed_version type shows that the folder found comes from the policy.
  const auto fixed = wv::find_webview2_runtime();
  expect(fixed && fixed->type == larkomir::webview2::loader::RuntimeType::fixed_version &&
             fixed->folder == double_folder,
         "the policy names the runtime folder");
  clean();
}

// Used under both root keys. Registry key names ignore case, so "Software" also reaches the
// machine's SOFTWARE key.
const std::wstring folder_policy =
    L"Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder";
const std::wstring data_folder_policy =
    L"Software\\Policies\\Microsoft\\Edge\\WebView2\\UserDataFolder";

bool elevated_process() {
  HANDLE token = nullptr;
  // A token that cannot be opened or read counts as not elevated. The case then fails its first
  // check, which points to the way it was started and not to the loader.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool read =
      GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != 0;
  CloseHandle(token);
  return read && elevation.TokenIsElevated != 0;
}

// Run with the administrator's token: what a process without elevation can set (the WEBVIEW2_*
// variables, the user's policies) chooses neither the runtime nor the data folder; the machine's
// policies still do.
void elevated() {
  expect(elevated_process(), "the case runs elevated");
  DoubleSession session{L"elevated", ""};
  clean();
  // The sources are added one on top of the other, all naming the same folder: the variable, the
  // user's policy, then the machine's. The folder is found only after the last one, so that one
  // must be what made the difference.
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", double_folder.c_str());
  expect(folder_found() == "error " + hex(wv::no_runtime_found),
         "the variable is ignored: " + folder_found());
  write(HKEY_CURRENT_USER, folder_policy, L"webview2_loader_test.exe", double_folder);
  expect(folder_found() == "error " + hex(wv::no_runtime_found),
         "the user's policy is ignored: " + folder_found());

  write(HKEY_LOCAL_MACHINE, folder_policy, L"webview2_loader_test.exe", double_folder);
  expect(folder_found() == narrow(double_folder),
         "the machine's policy applies: " + folder_found());

  // The caller's data folder and arguments stand against the variables and the user's policy.
  const std::wstring callers_data = work + L"\\caller data";
  // Variable, user policy and caller each name a different data folder, so the one line that logs
  // userDataFolder tells which of them won.
  SetEnvironmentVariableW(L"WEBVIEW2_USER_DATA_FOLDER", (work + L"\\variable data").c_str());
  SetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                          L"--remote-debugging-port=9222");
  write(HKEY_CURRENT_USER, data_folder_policy, L"webview2_loader_test.exe",
        work + L"\\user policy data");
  auto options = wv::make_environment_options(browser_arguments, L"ru-RU");
  EnvironmentResult created;
  start_environment(nullptr, callers_data.c_str(), options.Get(), created);
  expect(pump_until([&] { return created.arrived; }) && created.environment, "environment");
  // The default arguments are expected here, without the debugging port set above, so the
  // comparison fails if the variable's text was appended.
  auto expected = environment_lines(callers_data);
  expected.push_back("environment creation completes");
  expect_log(session, expected);

  // A fixed runtime folder the program names itself, as the caller's argument, still holds,
  // without any policy: the variable that names the same folder does not count here.
  clean();
  const auto named = wv::find_webview2_runtime(double_folder.c_str());
  expect(named && named->type == larkomir::webview2::loader::RuntimeType::fixed_version &&
             named->folder == double_folder,
         "the caller's own folder is found");
  // A new result object is needed: `created` has already arrived, so waiting on it would succeed
  // at once without this creation having finished.
  EnvironmentResult from_named;
  expect(
      start_environment(double_folder.c_str(), callers_data.c_str(), nullptr, from_named) == S_OK &&
          pump_until([&] { return from_named.arrived; }) && from_named.environment,
      "an environment from the caller's own folder");
}

}  // namespace registry_case

// The loader's own refusals, before any runtime is looked at.
// Every object of the double belongs to the thread that created the environment: a call from
// another thread, a deferral's Complete included, fails with RPC_E_WRONG_THREAD without running
// and is logged; the same calls then succeed on the UI thread.
void wrong_thread() {
  DoubleSession session{L"wrong_thread",
                        "after ICoreWebView2::Navigate raise NewWindowRequested "
                        "https://popup.example/ 1\n"};
  const auto started = start_web_view();
  if (!started) return;
  const auto& [window, controller, web_view] = *started;
  ComPtr<ICoreWebView2Settings> settings;
  web_view->get_Settings(&settings);
  ComPtr<ICoreWebView2Deferral> deferral;
  auto on_new_window = abi::make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
      [&deferral](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        // Handled is set before the deferral is taken, so the event's outcome is decided but its
        // log line waits for Complete. The checks below use that line to tell whether Complete has
        // really run.
        args->put_Handled(TRUE);
        return args->GetDeferral(&deferral);
      });
  EventRegistrationToken token{};
  web_view->add_NewWindowRequested(on_new_window.Get(), &token);
  web_view->Navigate(L"https://app.larkomir.ru/");
  expect(pump_until([&] { return deferral != nullptr; }), "a deferral was taken");
  if (!deferral || !settings) return;

  // Pairs the method name the double logs with the call to make. `result` starts as S_OK, so an
  // entry that never ran would fail the comparison with RPC_E_WRONG_THREAD.
  struct Call {
    const char* logged_as;
    std::function<HRESULT()> make;
    HRESULT result = S_OK;
  };
  std::vector<Call> calls{
      {"ICoreWebView2::Navigate", [&] { return web_view->Navigate(L"https://app.larkomir.ru/x"); }},
      {"ICoreWebView2Controller::put_Bounds",
       [&] {
         return controller->put_Bounds(RECT{0, 0, 10, 10});
       }},
      {"ICoreWebView2Settings::put_IsScriptEnabled",
       [&] { return settings->put_IsScriptEnabled(FALSE); }},
      {"ICoreWebView2::ExecuteScript",  // not implemented by the double: checked all the same
       [&] { return web_view->ExecuteScript(L"1", nullptr); }},
      {"ICoreWebView2Deferral::Complete", [&] { return deferral->Complete(); }},
  };
  // The thread calls straight through the interface pointers, with no marshalling between, so the
  // refusal has to come from the object itself. Entries are taken by reference so the results land
  // in `calls`, which is read only after the join.
  std::thread other{[&calls] {
    for (auto& call : calls) call.result = call.make();
  }};
  other.join();
  for (const auto& call : calls) {
    expect(call.result == RPC_E_WRONG_THREAD,
           std::string{call.logged_as} + " from another thread: " + hex(call.result));
    // 0x8001010E is RPC_E_WRONG_THREAD, the value each call returned.
    expect(
        logged(session, std::string{call.logged_as} + " called from another thread -> 0x8001010E"),
        std::string{call.logged_as} + " from another thread logged");
  }
  expect(!logged(session, "ICoreWebView2::Navigate https://app.larkomir.ru/x") &&
             !logged(session, "ICoreWebView2Deferral::Complete") &&
             !logged(session, "NewWindowRequested handled 1 new window none"),
         "nothing refused ran");
  // Complete runs first, now on the thread that made the environment, and releases the waiting
  // outcome line, which is then looked for without pumping.
  expect(deferral->Complete() == S_OK && controller->put_Bounds(RECT{0, 0, 10, 10}) == S_OK,
         "the UI thread's calls succeed");
  expect(logged(session, "NewWindowRequested handled 1 new window none"),
         "the event completes from the UI thread");
  DestroyWindow(window);
}

// A deferral released without Complete is logged; under one reading its event then completes, under
// the other it never does.
void deferral_released(bool completes) {
  // The flag chooses the session's name as well as the script, so the two readings never share a
  // log. With false the script begins "deferral-release waits".
  DoubleSession session{completes ? L"deferral_released_completes" : L"deferral_released_waits",
                        std::string{"deferral-release "} + (completes ? "completes" : "waits") +
                            "\nafter ICoreWebView2::Navigate raise NewWindowRequested "
                            "https://popup.example/ 1\n"};
  const auto started = start_web_view();
  if (!started) return;
  const auto& [window, controller, web_view] = *started;
  ComPtr<ICoreWebView2Deferral> deferral;
  auto on_new_window = abi::make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
      [&deferral](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        // Handled is not set here, so the outcome, where there is one, reads "handled 0".
        return args->GetDeferral(&deferral);
      });
  EventRegistrationToken token{};
  web_view->add_NewWindowRequested(on_new_window.Get(), &token);
  web_view->Navigate(L"https://app.larkomir.ru/");
  expect(pump_until([&] { return deferral != nullptr; }), "a deferral was taken");
  // Drops the reference the handler stored, with no Complete before it. The log is read straight
  // afterwards, so the release must be recorded during this call.
  deferral.Reset();
  expect(logged(session, "ICoreWebView2Deferral released without Complete"), "the release logged");
  // The presence of the line is compared with the flag, so with false the case passes only if the
  // outcome is missing.
  expect(logged(session, "NewWindowRequested handled 0 new window none") == completes,
         completes ? "the event completes on release" : "the event waits");
  DestroyWindow(window);
}

// After Close, or once the parent window is gone, every method of the web view and the controller
// fails with HRESULT_FROM_WIN32(ERROR_INVALID_STATE), those the double does not implement
// included; Close itself still works.
void closed_state() {
  // The literal is larger than a signed 32-bit value can hold and so has an unsigned type; the
  // cast gives it the type of the results it is compared with.
  constexpr auto closed = static_cast<HRESULT>(0x8007139F);
  for (const bool parent_destroyed : {false, true}) {
    DoubleSession session{parent_destroyed ? L"closed_state_parent" : L"closed_state_close", ""};
    const auto started = start_web_view();
    if (!started) return;
    const auto& [window, controller, web_view] = *started;
    const std::string how = parent_destroyed ? "parent destroyed: " : "closed: ";
    UINT32 process_id = 0;
    // Shows that the call works while the web view is open, so its refusal further down can only
    // come from the closing.
    expect(web_view->get_BrowserProcessId(&process_id) == S_OK && process_id != 0,
           "open: the browser process id");
    if (parent_destroyed) {
      DestroyWindow(window);
    } else {
      controller->Close();
    }
    ComPtr<ICoreWebView2Settings> settings;
    ComPtr<ICoreWebView2> again;
    BOOL visible = FALSE;
    EventRegistrationToken token{};
    auto on_navigation = abi::make_callback<ICoreWebView2NavigationStartingEventHandler>(
        [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) { return S_OK; });
    // The calls run while this list is being built, from top to bottom. SetBoundsAndZoomFactor
    // answers E_NOTIMPL on an open controller, as unimplemented_calls shows, so getting the closed
    // error here means that the state is checked first.
    const std::vector<std::pair<const char*, HRESULT>> results{
        {"get_BrowserProcessId", web_view->get_BrowserProcessId(&process_id)},
        {"Navigate", web_view->Navigate(L"https://app.larkomir.ru/")},
        {"get_Settings", web_view->get_Settings(&settings)},
        {"ExecuteScript", web_view->ExecuteScript(L"1", nullptr)},
        {"add_NavigationStarting", web_view->add_NavigationStarting(on_navigation.Get(), &token)},
        {"PostWebMessageAsJson", web_view->PostWebMessageAsJson(L"{}")},
        {"put_Bounds", controller->put_Bounds(RECT{0, 0, 10, 10})},
        {"get_IsVisible", controller->get_IsVisible(&visible)},
        {"MoveFocus", controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC)},
        {"get_CoreWebView2", controller->get_CoreWebView2(&again)},
        {"SetBoundsAndZoomFactor", controller->SetBoundsAndZoomFactor(RECT{}, 1.0)},
    };
    for (const auto& [name, result] : results) {
      expect(result == closed, how + name + ": " + hex(result));
    }
    expect(logged(session, "ICoreWebView2::get_BrowserProcessId -> 0x8007139F (closed)"),
           how + "the refusal logged");
    // In the first pass this is the second Close on the same controller, in the other the first
    // one after the window has gone. Both must answer S_OK.
    expect(controller->Close() == S_OK, how + "Close still works");
    // In the other pass the window was already destroyed above, so it is left alone here.
    if (!parent_destroyed) DestroyWindow(window);
  }
}

void refusals() {
  DoubleSession session{L"refusals", ""};
  // A working runtime is named on purpose, so none of the refusals below can be put down to a
  // missing one.
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", double_folder.c_str());
  // Calls the loader directly, because start_environment always supplies a handler.
  expect(
      wv::CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, nullptr) == E_POINTER,
      "no handler: E_POINTER");
  // Runs a start on a new thread, since the main thread is already in a single-threaded apartment.
  // MAXDWORD means that COM is not initialised there at all.
  const auto in_thread = [](DWORD apartment) {
    struct Context {
      DWORD apartment;
      HRESULT result;
    } context{apartment, S_OK};
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID argument) -> DWORD {
          auto& c = *static_cast<Context*>(argument);
          if (c.apartment != MAXDWORD) CoInitializeEx(nullptr, c.apartment);
          // May go out of scope as soon as the start returns, because a refused start never runs
          // the handler that refers to it.
          EnvironmentResult ignored;
          c.result = start_environment(nullptr, nullptr, nullptr, ignored);
          if (c.apartment != MAXDWORD) CoUninitialize();
          return 0;
        },
        &context, 0, nullptr);
    // The thread works on `context` in this stack frame, so the frame must not be left before the
    // thread has ended.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return context.result;
  };
  expect(in_thread(MAXDWORD) == CO_E_NOTINITIALIZED, "without COM: CO_E_NOTINITIALIZED");
  expect(in_thread(COINIT_MULTITHREADED) == RPC_E_CHANGED_MODE, "in the MTA: RPC_E_CHANGED_MODE");
  expect(session.lines().empty(), "the double was never called");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The loader refuses threads without COM and those in the multithreaded apartment, as refusals
  // shows, so the main thread becomes single-threaded first. Anything but S_OK, even S_FALSE for a
  // thread already initialised, ends the run with 2.
  if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) != S_OK) return 2;
  // Each run takes one case from this table, as cases leave environment variables and the current
  // folder changed. A new case can be started only once it is listed here.
  const std::map<std::wstring, void (*)()> cases{
      {L"whole_start", whole_start},
      {L"older_settings", older_settings},
      {L"unimplemented_calls", unimplemented_calls},
      {L"scripted_events", scripted_events},
      {L"environment_creation_fails", environment_creation_fails},
      {L"controller_creation_fails", controller_creation_fails},
      {L"no_runtime", no_runtime},
      {L"overrides", overrides},
      {L"registry", registry_case::run},
      {L"elevated", registry_case::elevated},
      {L"refusals", refusals},
      {L"wrong_thread", wrong_thread},
      {L"closed_state", closed_state},
      {L"deferral_released_waits", [] { deferral_released(false); }},
      {L"deferral_released_completes", [] { deferral_released(true); }},
  };
  // A missing or surplus argument gives the same end iterator as an unknown name, so all three
  // lead to the usage text and exit code 2.
  const auto selected = argc == 2 ? cases.find(argv[1]) : cases.end();
  if (selected == cases.end() || double_folder.empty() || work.empty()) {
    std::printf(
        "usage: webview2_loader_test <case>, with LARKOMIR_TEST_RUNTIME_DOUBLE and "
        "LARKOMIR_TEST_WORK set\n");
    return 2;
  }
  selected->second();
  return larkomir::test_report::print();
}
